/*
 * Turns features, feature collections and plain JSON values into text, either compact or in an
 * indented layout. Typed objects first become an ordered JSON tree, through FeatureSerializer for
 * one feature and toTree for a collection, and the text is then written from that tree. Both
 * layouts therefore show the same members in the same order. The code keeps no state between
 * calls.
 */
#include "platform/cli/commands/catalog/layer/feature/FeatureSerializer.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/json/JsonWriter.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace json = boost::json;
namespace geojson = data::client::geojson;

namespace {

// Appends to `out` recursively; `level` is the number of enclosing objects. For {"a":[{"b":1}]},
// "a" is indented by 2 blanks, the inner object opens on that same line, "b" is indented by 4, and
// the inner "}" by 2.
void appendPretty(const json::value& value, std::size_t level, std::string& out) {
    if (const auto* object = value.if_object()) {
        // Returns early, since the general path would put line breaks between the braces.
        if (object->empty()) {
            out += "{ }";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& member : *object) {
            if (!first) out += ',';
            first = false;
            out += base::LINE_SEPARATOR;
            out.append(2 * (level + 1), ' ');
            base::json::appendQuoted(out, member.key());
            out += " : ";
            appendPretty(member.value(), level + 1, out);
        }
        out += base::LINE_SEPARATOR;
        out.append(2 * level, ' ');
        out += '}';
    } else if (const auto* array = value.if_array()) {
        if (array->empty()) {
            out += "[ ]";
            return;
        }
        out += "[ ";
        bool first = true;
        for (const auto& element : *array) {
            if (!first) out += ", ";
            first = false;
            // Arrays are laid out inline: what they hold is indented by the enclosing objects only.
            appendPretty(element, level, out);
        }
        out += " ]";
    } else {
        // Strings, numbers, booleans and null go through the compact writer, so they look the same
        // in both layouts.
        out += base::json::writeCompactInOrder(value);
    }
}

// Keeps order and duplicates; an empty list becomes an empty array, not a missing member.
json::array texts(const std::vector<std::string>& values) {
    json::array out;
    for (const auto& value : values) out.emplace_back(value);
    return out;
}

}  // namespace

json::value FeatureSerializer::serialize(const geojson::Feature& feature) {
    try {
        return feature.toJson();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Can not serialize the Feature object"));
    }
}

// A boost::json object keeps insertion order, so the order of these assignments is the order in
// the output. A list that is present but empty is still written, as an empty array.
json::value FeatureObjectMapper::toTree(const geojson::FeatureCollection& collection) const {
    json::object out;
    out["type"] = collection.type;
    if (collection.bbox) {
        json::array bbox;
        for (const double number : *collection.bbox) bbox.emplace_back(number);
        out["bbox"] = std::move(bbox);
    }
    if (collection.features) {
        json::array features;
        features.reserve(collection.features->size());
        // One feature that fails to serialize makes the whole collection fail.
        for (const auto& feature : *collection.features) features.push_back(FeatureSerializer::serialize(feature));
        out["features"] = std::move(features);
    }
    if (collection.nextPageToken) out["nextPageToken"] = *collection.nextPageToken;
    if (collection.inserted) out["inserted"] = texts(*collection.inserted);
    if (collection.updated) out["updated"] = texts(*collection.updated);
    if (collection.deleted) out["deleted"] = texts(*collection.deleted);
    return out;
}

std::string FeatureObjectMapper::writeValueAsString(const geojson::Feature& feature) const {
    return base::json::writeCompactInOrder(FeatureSerializer::serialize(feature));
}

std::string FeatureObjectMapper::writeValueAsString(const geojson::FeatureCollection& collection) const {
    return base::json::writeCompactInOrder(toTree(collection));
}

std::string FeatureObjectMapper::writeValueAsString(const json::value& value) const {
    return base::json::writeCompactInOrder(value);
}

std::string FeatureObjectMapper::writePretty(const geojson::FeatureCollection& collection) const {
    return writePretty(toTree(collection));
}

std::string FeatureObjectMapper::writePretty(const json::value& value) const {
    std::string out;
    // Starts at level 0, so the outermost closing brace stands at the left edge.
    appendPretty(value, 0, out);
    return out;
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
