#include "platform/data/client/json/geojson/Geometry.h"

#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"

namespace ostrel::platform::data::client::geojson {

namespace {

template <std::size_t I = 0>
Geometry readKind(std::string_view type, const boost::json::value& json) {
    if constexpr (I == std::variant_size_v<Geometry::Kind>) {
        throw base::json::JsonRecordException("type", "unknown geometry type \"" + std::string(type) + "\"");
    } else {
        using Kind = std::variant_alternative_t<I, Geometry::Kind>;
        if (type != Kind::type) {
            return readKind<I + 1>(type, json);
        }
        // The record mapper reads an absent sequence as empty; a geometry needs its member.
        const std::string_view name = std::is_same_v<Kind, GeometryCollection> ? "geometries" : "coordinates";
        const auto* value = json.get_object().if_contains(name);
        if (value == nullptr || value->is_null()) {
            throw base::json::JsonRecordException(std::string(name), "the key is missing");
        }
        return Geometry(base::json::fromJson<Kind>(json));
    }
}

}  // namespace

std::string_view Geometry::type() const {
    return std::visit([](const auto& kind) { return std::decay_t<decltype(kind)>::type; }, kind_);
}

std::string Geometry::toJson() const {
    return base::json::writeCompactInOrder(GeometryFormat().write(*this));
}

Geometry Geometry::fromJson(const boost::json::value& json) {
    if (!json.is_object()) {
        throw base::json::JsonRecordException("",
                                              "expected an object, found " + std::string(base::json::kindName(json)));
    }
    const auto* type = json.get_object().if_contains("type");
    if (type == nullptr || !type->is_string()) {
        throw base::json::JsonRecordException("type", type == nullptr ? "the key is missing" : "expected a text");
    }
    return readKind(std::string_view(type->get_string()), json);
}

boost::json::value GeometryFormat::write(const Geometry& geometry) const {
    return std::visit(
        [](const auto& kind) {
            boost::json::object object;
            object["type"] = std::decay_t<decltype(kind)>::type;
            boost::json::value members = base::json::toJson(kind);
            for (auto& member : members.get_object()) {
                object[member.key()] = std::move(member.value());
            }
            return boost::json::value(std::move(object));
        },
        geometry.kind());
}

}  // namespace ostrel::platform::data::client::geojson
