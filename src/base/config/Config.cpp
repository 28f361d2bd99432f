#include "base/config/Config.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "base/config/ConfigNode.h"
#include "base/config/SettingsFile.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"

namespace base::config {

using detail::Node;
using detail::NodePtr;

namespace {

std::string describe(std::string origin, int line, const std::string& key, const std::string& message) {
    std::string out = std::move(origin);
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    if (!key.empty()) out += "key '" + key + "': ";
    return out + message;
}

// The configuration file is read before any setting is known: its size limit is a constant.
std::string readFile(const std::filesystem::path& file, const std::string& origin, int line) {
    SettingsFileText read = readSettingsFile(file);
    if (!read.problem.empty()) {
        throw ConfigException(origin, line, "",
                              "cannot read configuration file " + base::fs::utf8FromPath(file) + ": " + read.problem);
    }
    return std::move(read.text);
}

std::filesystem::path canonicalOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
    return ec ? std::filesystem::absolute(file, ec) : canonical;
}

// Includes of files, relative to the including file; a file that includes itself, directly or not, fails. Each
// file is parsed once per load (at each nesting it is included at) and its tree copied for every further include.
// The includes of one load are bounded in number and in size, counting every repeat with all it includes.
class FileIncludes : public detail::IncludeResolver {
public:
    explicit FileIncludes(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }

    NodePtr parse(const std::filesystem::path& file, const std::string& origin, int line) {
        return parse(file, origin, line, 0, nullptr);
    }

    NodePtr include(const std::string& name, const detail::Origin& at, int depth) override {
        std::filesystem::path file(base::fs::pathFromUtf8(name));
        if (file.is_relative()) file = folders_.back() / file;
        const Key key{canonicalOf(file), canonicalOf(file.parent_path()), depth};
        auto cached = parsed_.find(key);
        if (cached != parsed_.end()) {
            count(1 + cached->second.includes, cached->second.bytes, at);
            return cached->second.root->clone();
        }
        const std::uint64_t includesBefore = includes_, bytesBefore = bytes_;
        NodePtr root = parse(file, at.text(), at.line, depth, &at);
        parsed_.emplace(key, Parsed{root, includes_ - includesBefore - 1, bytes_ - bytesBefore});
        return root->clone();
    }

private:
    using Key = std::tuple<std::filesystem::path, std::filesystem::path, int>;  // file, its folder, nesting
    struct Parsed {
        NodePtr root;            // left as parsed; includers get copies
        std::uint64_t includes;  // files it includes, directly or not, with repeats
        std::uint64_t bytes;     // its text and theirs
    };

    // `includedAt` is the include that names the file, none for the document itself.
    NodePtr parse(const std::filesystem::path& file, const std::string& origin, int line, int depth,
                  const detail::Origin* includedAt) {
        std::filesystem::path canonical = canonicalOf(file);
        for (const auto& open : open_) {
            if (open == canonical) {
                std::string chain;
                for (const auto& f : open_) chain += base::fs::utf8FromPath(f) + " -> ";
                throw ConfigException(origin, line, "", "include cycle: " + chain + base::fs::utf8FromPath(canonical));
            }
        }
        std::string text = readFile(file, origin, line);
        // Counted before it is parsed, so that what it includes is checked against what is left.
        if (includedAt) count(1, text.size(), *includedAt);
        open_.push_back(canonical);
        folders_.push_back(file.parent_path());
        NodePtr root = detail::parseDocument(text, std::make_shared<const std::string>(base::fs::utf8FromPath(file)),
                                             *this, depth);
        folders_.pop_back();
        open_.pop_back();
        return root;
    }

    void count(std::uint64_t includes, std::uint64_t bytes, const detail::Origin& at) {
        includes_ += includes;
        bytes_ += bytes;
        if (includes_ > detail::kMaxIncludes) {
            throw ConfigException(at.text(), at.line, "",
                                  "too many includes: more than " + std::to_string(detail::kMaxIncludes) +
                                      " files are included, counting repeats");
        }
        if (bytes_ > detail::kMaxIncludedBytes) {
            throw ConfigException(at.text(), at.line, "",
                                  "the included files are larger than " + describeSize(detail::kMaxIncludedBytes) +
                                      " in all, counting repeats");
        }
    }

    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> open_;
    std::map<Key, Parsed> parsed_;
    std::uint64_t includes_ = 0;
    std::uint64_t bytes_ = 0;
};

const Node* child(const Node& object, const std::string& key) {
    const NodePtr* found = object.find(key);
    return found ? found->get() : nullptr;
}

std::optional<std::int64_t> toLong(const std::string& text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) return value;
    return std::nullopt;
}

std::optional<double> toDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value)) return value;
    return std::nullopt;
}

// Values are trimmed of blanks and tabs only.
std::string_view trim(std::string_view s) {
    return base::text::trim(s, " \t");
}

// Splits "15 s" into the number "15" and the unit "s".
std::pair<std::string, std::string> splitUnit(std::string_view text) {
    text = trim(text);
    std::size_t i = text.size();
    while (i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]))) --i;
    return {std::string(trim(text.substr(0, i))), std::string(text.substr(i))};
}

template <typename Unit>
Unit scale(const std::string& number, Unit factor, std::string_view text) {
    if (auto whole = toLong(number)) {
        Unit result;
        if (__builtin_mul_overflow(*whole, factor, &result)) {
            throw std::invalid_argument("value '" + std::string(text) + "' is too large");
        }
        return result;
    }
    if (auto decimal = toDouble(number)) {
        long double result = static_cast<long double>(*decimal) * static_cast<long double>(factor);
        if (result >= static_cast<long double>(std::numeric_limits<Unit>::max()) ||
            result <= static_cast<long double>(std::numeric_limits<Unit>::min())) {
            throw std::invalid_argument("value '" + std::string(text) + "' is too large");
        }
        return static_cast<Unit>(std::llround(result));
    }
    throw std::invalid_argument("'" + std::string(text) + "' is not a number with a unit");
}

}  // namespace

ConfigException::ConfigException(std::string origin, int line, std::string key, const std::string& message)
    : std::runtime_error(describe(origin, line, key, message)),
      origin_(std::move(origin)),
      line_(line),
      key_(std::move(key)),
      detail_(message) {}

Config::Config() : root_(Node::make(Node::Kind::Object, {})), resolved_(true) {}

Config::Config(std::shared_ptr<Node> root, bool resolved) : root_(std::move(root)), resolved_(resolved) {}

Config Config::parseString(const std::string& text, const std::string& origin) {
    FileIncludes includes{std::filesystem::path()};
    NodePtr root = detail::parseDocument(text, std::make_shared<const std::string>(origin), includes);
    return Config(root, root->resolved());
}

Config Config::parseFile(const std::filesystem::path& file) {
    FileIncludes includes{file.parent_path()};
    NodePtr root = includes.parse(file, base::fs::utf8FromPath(file), 0);
    return Config(root, root->resolved());
}

Config Config::withFallback(const Config& under) const {
    NodePtr merged = detail::mergeValue(root_, under.root_, {});
    return Config(merged, resolved_ && under.resolved_ && merged->resolved());
}

Config Config::resolve() const {
    if (resolved_) return *this;
    return Config(detail::resolveTree(root_), true);
}

const Node& Config::find(const std::string& path) const {
    if (!resolved_) {
        throw ConfigException(root_->origin.text(), root_->origin.line, path, "the configuration is not resolved");
    }
    detail::Path elements = detail::parsePathExpression(path, root_->origin);
    const Node* current = root_.get();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (current->kind != Node::Kind::Object) {
            const detail::Path walked(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(i));
            throw ConfigException(current->origin.text(), current->origin.line, detail::renderPath(walked),
                                  std::string("has type ") + detail::kindName(current->kind) +
                                      " rather than object (while reading '" + path + "')");
        }
        const Node* next = child(*current, elements[i]);
        if (!next || next->kind == Node::Kind::Null) {
            const detail::Origin& at = next ? next->origin : current->origin;
            throw ConfigException(at.text(), at.line, path, "no configuration setting found");
        }
        current = next;
    }
    return *current;
}

bool Config::hasPath(const std::string& path) const {
    if (!resolved_) find(path);  // says why
    // Walked as find walks it, without throwing for a setting that is not there.
    try {
        const Node* current = root_.get();
        for (const auto& element : detail::parsePathExpression(path, root_->origin)) {
            if (current->kind != Node::Kind::Object) return false;
            current = child(*current, element);
            if (!current || current->kind == Node::Kind::Null) return false;
        }
        return true;
    } catch (const ConfigException&) {
        return false;
    }
}

bool Config::isEmpty() const {
    return root_->fields.empty();
}

std::vector<std::string> Config::keys() const {
    std::vector<std::string> out;
    for (const auto& field : root_->fields) out.push_back(field.first);
    return out;
}

namespace {

[[noreturn]] void wrongType(const Node& node, const std::string& path, const std::string& wanted) {
    throw ConfigException(node.origin.text(), node.origin.line, path,
                          std::string("has type ") + detail::kindName(node.kind) + " rather than " + wanted);
}

[[noreturn]] void badValue(const Node& node, const std::string& path, const std::string& message) {
    throw ConfigException(node.origin.text(), node.origin.line, path, message);
}

std::string scalarText(const Node& node, const std::string& path) {
    switch (node.kind) {
        case Node::Kind::String:
        case Node::Kind::Number:
            return node.text;
        case Node::Kind::Bool:
            return node.flag ? "true" : "false";
        default:
            wrongType(node, path, "string");
    }
}

}  // namespace

std::string Config::getString(const std::string& path) const {
    return scalarText(find(path), path);
}

std::int64_t Config::getLong(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind != Node::Kind::Number && node.kind != Node::Kind::String) wrongType(node, path, "number");
    if (auto value = toLong(node.text)) return *value;
    if (auto decimal = toDouble(node.text)) {
        if (*decimal == std::floor(*decimal) && std::fabs(*decimal) < 9.2e18)
            return static_cast<std::int64_t>(*decimal);
        badValue(node, path, "value " + node.text + " is not a whole number");
    }
    if (node.kind == Node::Kind::Number) badValue(node, path, "value " + node.text + " is out of range");
    wrongType(node, path, "number");
}

std::int32_t Config::getInt(const std::string& path) const {
    std::int64_t value = getLong(path);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        const Node& node = find(path);
        badValue(node, path, "value " + node.text + " is out of range for a 32-bit integer");
    }
    return static_cast<std::int32_t>(value);
}

double Config::getDouble(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind != Node::Kind::Number && node.kind != Node::Kind::String) wrongType(node, path, "number");
    if (auto value = toDouble(node.text)) return *value;
    wrongType(node, path, "number");
}

bool Config::getBool(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind == Node::Kind::Bool) return node.flag;
    if (node.kind == Node::Kind::String) {
        const std::string& t = node.text;
        if (t == "true" || t == "yes" || t == "on") return true;
        if (t == "false" || t == "no" || t == "off") return false;
    }
    wrongType(node, path, "boolean");
}

std::chrono::nanoseconds Config::parseDuration(std::string_view text) {
    std::string_view trimmed = trim(text);
    if (trimmed == "infinite" || trimmed == "inf" || trimmed == "Inf") return kInfinite;
    auto [number, unit] = splitUnit(trimmed);
    static const std::vector<std::pair<std::vector<std::string_view>, std::int64_t>> units = {
        {{"", "ms", "milli", "millis", "millisecond", "milliseconds"}, 1'000'000},
        {{"ns", "nano", "nanos", "nanosecond", "nanoseconds"}, 1},
        {{"us", "micro", "micros", "microsecond", "microseconds"}, 1'000},
        {{"s", "sec", "secs", "second", "seconds"}, 1'000'000'000},
        {{"m", "min", "mins", "minute", "minutes"}, 60'000'000'000},
        {{"h", "hour", "hours"}, 3'600'000'000'000},
        {{"d", "day", "days"}, 86'400'000'000'000},
    };
    for (const auto& [names, factor] : units) {
        for (auto name : names) {
            if (unit == name) return std::chrono::nanoseconds(scale<std::int64_t>(number, factor, text));
        }
    }
    throw std::invalid_argument("'" + std::string(text) + "' is not a duration: unknown unit '" + unit + "'");
}

std::uint64_t Config::parseBytes(std::string_view text) {
    auto [number, unit] = splitUnit(text);
    if (!number.empty() && number.front() == '-') {
        throw std::invalid_argument("'" + std::string(text) + "' is not a size: sizes cannot be negative");
    }
    constexpr std::uint64_t k = 1000, ki = 1024;
    static const std::vector<std::pair<std::vector<std::string_view>, std::uint64_t>> units = {
        {{"", "B", "b", "byte", "bytes"}, 1},
        {{"kB", "kilobyte", "kilobytes"}, k},
        {{"K", "k", "Ki", "KiB", "kibibyte", "kibibytes"}, ki},
        {{"MB", "megabyte", "megabytes"}, k * k},
        {{"M", "m", "Mi", "MiB", "mebibyte", "mebibytes"}, ki * ki},
        {{"GB", "gigabyte", "gigabytes"}, k * k * k},
        {{"G", "g", "Gi", "GiB", "gibibyte", "gibibytes"}, ki * ki * ki},
        {{"TB", "terabyte", "terabytes"}, k * k * k * k},
        {{"T", "t", "Ti", "TiB", "tebibyte", "tebibytes"}, ki * ki * ki * ki},
    };
    for (const auto& [names, factor] : units) {
        for (auto name : names) {
            if (unit == name) return scale<std::uint64_t>(number, factor, text);
        }
    }
    throw std::invalid_argument("'" + std::string(text) + "' is not a size: unknown unit '" + unit + "'");
}

std::chrono::nanoseconds Config::getDuration(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind != Node::Kind::Number && node.kind != Node::Kind::String) wrongType(node, path, "duration");
    try {
        return parseDuration(node.text);
    } catch (const std::invalid_argument& e) {
        badValue(node, path, e.what());
    }
}

std::uint64_t Config::getBytes(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind != Node::Kind::Number && node.kind != Node::Kind::String) wrongType(node, path, "size");
    try {
        return parseBytes(node.text);
    } catch (const std::invalid_argument& e) {
        badValue(node, path, e.what());
    }
}

std::vector<std::string> Config::getStringList(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind != Node::Kind::Array) wrongType(node, path, "list");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < node.items.size(); ++i) {
        const Node& item = *node.items[i];
        if (item.kind != Node::Kind::String && item.kind != Node::Kind::Number && item.kind != Node::Kind::Bool) {
            throw ConfigException(item.origin.text(), item.origin.line, path,
                                  "list element " + std::to_string(i) + " has type " + detail::kindName(item.kind) +
                                      " rather than string");
        }
        out.push_back(scalarText(item, path));
    }
    return out;
}

Config Config::getConfig(const std::string& path) const {
    const Node& node = find(path);
    if (node.kind != Node::Kind::Object) wrongType(node, path, "object");
    // Find gives a reference into our tree; share it by aliasing the root.
    return Config(std::shared_ptr<Node>(root_, const_cast<Node*>(&node)), true);
}

}  // namespace base::config
