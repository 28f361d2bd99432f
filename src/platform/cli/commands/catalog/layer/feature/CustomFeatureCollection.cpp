#include "platform/cli/commands/catalog/layer/feature/CustomFeatureCollection.h"

#include <boost/json/object.hpp>

#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

namespace json = boost::json;
namespace geojson = data::client::geojson;
using base::json::JsonRecordException;

namespace {

const json::object& objectOf(const json::value& value, const char* what) {
    if (!value.is_object()) {
        throw JsonRecordException(
            "", std::string("expected a ") + what + " object, found " + std::string(base::json::kindName(value)));
    }
    return value.get_object();
}

// The member's value read as T (null as empty), the member's name put before the path of a failure.
template <class T>
T readMember(const json::key_value_pair& member) {
    try {
        return base::json::fromJson<T>(member.value());
    } catch (const JsonRecordException& failure) {
        throw JsonRecordException(base::json::detail::joinPath(std::string(member.key()), failure.path()),
                                  failure.detail());
    }
}

[[noreturn]] void unrecognized(const json::key_value_pair& member) {
    throw JsonRecordException("", "Unrecognized field \"" + std::string(member.key()) + "\"");
}

}  // namespace

CustomFeatureCollection CustomFeatureCollection::fromJson(const json::value& value) {
    CustomFeatureCollection out;
    for (const auto& member : objectOf(value, "feature collection")) {
        const std::string_view key = member.key();
        if (key == "type") {
            out.type_ = readMember<std::optional<std::string>>(member).value_or("");
        } else if (key == "bbox") {
            out.bbox_ = readMember<std::optional<std::vector<double>>>(member);
        } else if (key == "features") {
            continue;  // read by the caller
        } else if (key == "nextPageToken") {
            out.nextPageToken_ = readMember<std::optional<std::string>>(member);
        } else if (key == "inserted") {
            out.inserted_ = readMember<std::optional<std::vector<std::string>>>(member);
        } else if (key == "updated") {
            out.updated_ = readMember<std::optional<std::vector<std::string>>>(member);
        } else if (key == "deleted") {
            out.deleted_ = readMember<std::optional<std::vector<std::string>>>(member);
        } else {
            unrecognized(member);
        }
    }
    return out;
}

geojson::FeatureCollection CustomFeatureCollection::convertToFeatureCollection() const {
    return geojson::FeatureCollection{type_, bbox_, features_, nextPageToken_, inserted_, updated_, deleted_};
}

CustomFeatureModification CustomFeatureModification::fromJson(const json::value& value) {
    CustomFeatureModification out;
    for (const auto& member : objectOf(value, "feature modification")) {
        const std::string_view key = member.key();
        if (key == "type") {
            out.type_ = readMember<std::optional<std::string>>(member).value_or("");
        } else if (key == "featureData") {
            if (member.value().is_null()) continue;
            try {
                out.featureData_ = CustomFeatureCollection::fromJson(member.value());
            } catch (const JsonRecordException& failure) {
                throw JsonRecordException(base::json::detail::joinPath("featureData", failure.path()),
                                          failure.detail());
            }
        } else if (key == "onFeatureNotExists") {
            out.onFeatureNotExists_ = readMember<std::optional<std::string>>(member);
        } else if (key == "onFeatureExists") {
            out.onFeatureExists_ = readMember<std::optional<std::string>>(member);
        } else {
            unrecognized(member);
        }
    }
    return out;
}

geojson::FeatureModification CustomFeatureModification::convertToFeatureModification() const {
    return geojson::FeatureModification{type_, featureData_.convertToFeatureCollection(), onFeatureNotExists_,
                                        onFeatureExists_};
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
