#include "base/config/ConfigLoader.h"

#include <charconv>

#include "base/config/ConfigNode.h"
#include "base/config/ReferenceConfig.h"
#include "base/sys/Environment.h"

namespace base::config {

using detail::Node;
using detail::NodePtr;

namespace {

const auto kOverridesOrigin = std::make_shared<const std::string>("program overrides");

NodePtr scalar(Node::Kind kind, std::string text) {
    NodePtr node = Node::make(kind, {kOverridesOrigin, 0});
    node->text = std::move(text);
    return node;
}

}  // namespace

ConfigOverrides::ConfigOverrides() : root_(Node::make(Node::Kind::Object, {kOverridesOrigin, 0})) {}

ConfigOverrides& ConfigOverrides::set(const std::string& path, NodePtr value) {
    detail::Path elements = detail::parsePathExpression(path, {kOverridesOrigin, 0});
    NodePtr current = root_;
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        const NodePtr* next = current->find(elements[i]);
        if (!next || (*next)->kind != Node::Kind::Object) {
            current->put(elements[i], Node::make(Node::Kind::Object, {kOverridesOrigin, 0}));
            next = current->find(elements[i]);
        }
        current = *next;
    }
    current->put(elements.back(), std::move(value));
    return *this;
}

ConfigOverrides& ConfigOverrides::setString(const std::string& path, const std::string& value) {
    return set(path, scalar(Node::Kind::String, value));
}

ConfigOverrides& ConfigOverrides::setLong(const std::string& path, std::int64_t value) {
    return set(path, scalar(Node::Kind::Number, std::to_string(value)));
}

ConfigOverrides& ConfigOverrides::setBool(const std::string& path, bool value) {
    NodePtr node = scalar(Node::Kind::Bool, "");
    node->flag = value;
    return set(path, node);
}

ConfigOverrides& ConfigOverrides::setDouble(const std::string& path, double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return set(path, scalar(Node::Kind::Number, std::string(buffer, end)));
}

ConfigOverrides& ConfigOverrides::setStringList(const std::string& path, const std::vector<std::string>& values) {
    NodePtr list = Node::make(Node::Kind::Array, {kOverridesOrigin, 0});
    for (const auto& v : values) list->items.push_back(scalar(Node::Kind::String, v));
    return set(path, list);
}

ConfigOverrides& ConfigOverrides::setNull(const std::string& path) {
    return set(path, scalar(Node::Kind::Null, ""));
}

bool ConfigOverrides::empty() const {
    return root_->fields.empty();
}

Config ConfigOverrides::toConfig() const {
    return Config(root_->clone(), true);
}

Config ConfigLoader::load(const ConfigOverrides& overrides) {
    Config merged = ReferenceConfig::load();
    if (const auto file = sys::environmentPath(kConfigVariable)) merged = Config::parseFile(*file).withFallback(merged);
    if (!overrides.empty()) merged = overrides.toConfig().withFallback(merged);
    return merged.resolve();
}

}  // namespace base::config
