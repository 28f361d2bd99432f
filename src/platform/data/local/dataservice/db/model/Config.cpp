/*
 * Renders catalog and layer configuration as a single line of text and checks a layer's fields
 * while the layer is built. Both toString methods hand their fields to record, which turns each
 * one into text through the matching show overload. The hashes are taken from that same text, so a
 * field left out of toString would be left out of the hash too.
 */
#include "platform/data/local/dataservice/db/model/Config.h"

#include <functional>
#include <stdexcept>

#include "base/text/Text.h"
#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::db::model {

namespace {

// Text forms of the field values: an absent value as "None", a list as "[a,b]".
std::string show(const std::string& value) {
    return value;
}
std::string show(std::int64_t value) {
    return std::to_string(value);
}
std::string show(const zri::ZRI& value) {
    return value.toString();
}
std::string show(Config::LayerType value) {
    return std::string(base::text::enumText(value));
}
std::string show(Config::Partitioning value) {
    return std::string(base::text::enumText(value));
}
template <class T>
std::string show(const std::vector<T>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ",";
        if constexpr (std::is_same_v<T, std::string>) {
            text += values[i];
        } else {
            text += std::to_string(values[i]);
        }
    }
    return text + "]";
}
// Must stay below the other show overloads: for a standard type such as a vector of strings,
// argument-dependent lookup searches only std, so the overload has to be declared already.
template <class T>
std::string show(const std::optional<T>& value) {
    return value ? show(*value) : std::string("None");
}

// Joins the shown values with commas and escapes nothing: name "n", summary "s", description "d"
// and no tags give "CatalogInfo(n,s,d,None)".
template <class... Values>
std::string record(const std::string& name, const Values&... values) {
    std::string text = name + "(";
    bool first = true;
    ((text += (first ? "" : ",") + show(values), first = false), ...);
    return text + ")";
}

}  // namespace

std::string Config::CatalogInfo::toString() const {
    return record("CatalogInfo", name, summary, description, tags);
}

std::size_t Config::CatalogInfo::hash() const {
    return std::hash<std::string>{}(toString());
}

// The checks read fields_ because the parameter has been moved from by then. A throw in the body
// means no Layer comes into being.
Config::Layer::Layer(LayerFields fields) : fields_(std::move(fields)) {
    Validators::validateLayerId(fields_.id);
    if (fields_.coverage) {
        for (const auto& code : *fields_.coverage) Validators::validateIsoCode(code);
    }
    // Only a volatile layer has its ttl checked: with a ttl of 0 it throws, while a stream layer
    // with 0, or a volatile one without a ttl, passes.
    if (fields_.layerType == LayerType::Volatile && fields_.ttl && *fields_.ttl <= 0) {
        throw std::invalid_argument(
            "requirement failed: The ttl of a volatile layer must be greater than 0, ttl given: " +
            std::to_string(*fields_.ttl));
    }
}

std::string Config::Layer::toString() const {
    const auto& f = fields_;
    return record("Layer", f.id, f.name, f.summary, f.description, f.coverage, f.schema, f.contentType,
                  f.contentEncoding, f.partitioning, f.levels, f.layerType, f.digest, f.crc, f.tags, f.billingTags,
                  f.ttl);
}

// Equal layers give equal text and so equal hashes. Unequal layers may share a text, since the tag
// list "a,b" reads like the two tags "a" and "b"; equality still tells them apart.
std::size_t Config::Layer::hash() const {
    return std::hash<std::string>{}(toString());
}

}  // namespace ostrel::platform::data::local::dataservice::db::model
