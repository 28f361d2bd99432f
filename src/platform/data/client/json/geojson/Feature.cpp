#include "platform/data/client/json/geojson/Feature.h"

#include <array>

#include "base/json/JsonTree.h"

namespace ostrel::platform::data::client::geojson {

namespace {

constexpr std::array<std::string_view, 5> GEOJSON_MEMBERS = {"type", "id", "bbox", "geometry", "properties"};

template <class T>
std::optional<T> readMember(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    try {
        return base::json::fromJson<std::optional<T>>(*value);
    } catch (const base::json::JsonRecordException& failure) {
        throw base::json::JsonRecordException(base::json::detail::joinPath(std::string(key), failure.path()),
                                              failure.detail());
    }
}

}  // namespace

Feature::Feature(std::optional<std::string> id, std::optional<std::vector<double>> bbox,
                 std::optional<Geometry> geometry, std::optional<boost::json::object> properties,
                 std::optional<boost::json::object> customMembers)
    : id_(std::move(id)),
      bbox_(std::move(bbox)),
      geometry_(std::move(geometry)),
      properties_(std::move(properties)),
      customMembers_(std::move(customMembers)) {}

boost::json::value Feature::toJson() const {
    boost::json::object object;
    object["type"] = type_;
    if (id_) {
        object["id"] = *id_;
    }
    if (bbox_) {
        object["bbox"] = base::json::toJson(*bbox_);
    }
    if (geometry_) {
        object["geometry"] = base::json::toJson(*geometry_);
    }
    if (properties_) {
        object["properties"] = *properties_;
    }
    if (customMembers_) {
        for (const auto& member : *customMembers_) {
            object.emplace(member.key(), member.value());
        }
    }
    return object;
}

Feature Feature::fromJson(const boost::json::value& json) {
    if (!json.is_object()) {
        throw base::json::JsonRecordException(
            "", "expected a Feature object, found " + std::string(base::json::kindName(json)));
    }
    const auto& object = json.get_object();
    const auto* type = object.if_contains("type");
    if (type == nullptr || !type->is_string() || type->get_string() != TYPE) {
        throw base::json::JsonRecordException(
            "type",
            "expected \"Feature\", found " + (type == nullptr ? std::string("no value") : base::json::textOf(*type)));
    }
    boost::json::object custom;
    for (const auto& member : object) {
        if (std::find(GEOJSON_MEMBERS.begin(), GEOJSON_MEMBERS.end(), std::string_view(member.key())) ==
            GEOJSON_MEMBERS.end()) {
            custom.emplace(member.key(), member.value());
        }
    }
    return Feature(readMember<std::string>(object, "id"), readMember<std::vector<double>>(object, "bbox"),
                   readMember<Geometry>(object, "geometry"), readMember<boost::json::object>(object, "properties"),
                   custom.empty() ? std::nullopt : std::optional<boost::json::object>(std::move(custom)));
}

Feature Feature::JsonBuilder::build() const {
    return Feature::fromJson(base::json::parseJson(text_));
}

}  // namespace ostrel::platform::data::client::geojson
