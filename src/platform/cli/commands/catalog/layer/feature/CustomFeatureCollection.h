#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/json/geojson/Feature.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// A feature collection as `put` and `update` read it: every member but "features", which the caller reads on its
// own (a collection may be far larger than memory) and hands in with setFeatures. Nothing is checked.
class CustomFeatureCollection {
public:
    // Reads the members "type", "bbox", "nextPageToken", "inserted", "updated" and "deleted" of a JSON object;
    // "features" is skipped. Anything else fails with base::json::JsonRecordException: a value that is no object,
    // a member of the wrong kind, and a member of any other name ("Unrecognized field \"<name>\"").
    static CustomFeatureCollection fromJson(const boost::json::value& json);

    const std::string& getType() const { return type_; }
    void setType(std::string value) { type_ = std::move(value); }
    const std::optional<std::vector<double>>& getBbox() const { return bbox_; }
    void setBbox(std::optional<std::vector<double>> value) { bbox_ = std::move(value); }
    const std::vector<data::client::geojson::Feature>& getFeatures() const { return features_; }
    void setFeatures(std::vector<data::client::geojson::Feature> value) { features_ = std::move(value); }
    const std::optional<std::string>& getNextPageToken() const { return nextPageToken_; }
    void setNextPageToken(std::optional<std::string> value) { nextPageToken_ = std::move(value); }
    const std::optional<std::vector<std::string>>& getInserted() const { return inserted_; }
    void setInserted(std::optional<std::vector<std::string>> value) { inserted_ = std::move(value); }
    const std::optional<std::vector<std::string>>& getUpdated() const { return updated_; }
    void setUpdated(std::optional<std::vector<std::string>> value) { updated_ = std::move(value); }
    const std::optional<std::vector<std::string>>& getDeleted() const { return deleted_; }
    void setDeleted(std::optional<std::vector<std::string>> value) { deleted_ = std::move(value); }

    // The seven values in order, the features copied.
    data::client::geojson::FeatureCollection convertToFeatureCollection() const;

private:
    std::string type_;
    std::optional<std::vector<double>> bbox_;
    std::vector<data::client::geojson::Feature> features_;
    std::optional<std::string> nextPageToken_;
    std::optional<std::vector<std::string>> inserted_;
    std::optional<std::vector<std::string>> updated_;
    std::optional<std::vector<std::string>> deleted_;
};

// One modification of a feature modification list as `update` reads it: its feature data without the features
// (see CustomFeatureCollection). The texts are handed on unchecked.
class CustomFeatureModification {
public:
    // Reads "type", "featureData" (through CustomFeatureCollection::fromJson), "onFeatureNotExists" and
    // "onFeatureExists"; any other member, or a value of the wrong kind, fails with base::json::JsonRecordException.
    static CustomFeatureModification fromJson(const boost::json::value& json);

    const std::string& getType() const { return type_; }
    void setType(std::string value) { type_ = std::move(value); }
    const CustomFeatureCollection& getFeatureData() const { return featureData_; }
    CustomFeatureCollection& getFeatureData() { return featureData_; }
    void setFeatureData(CustomFeatureCollection value) { featureData_ = std::move(value); }
    const std::optional<std::string>& getOnFeatureNotExists() const { return onFeatureNotExists_; }
    void setOnFeatureNotExists(std::optional<std::string> value) { onFeatureNotExists_ = std::move(value); }
    const std::optional<std::string>& getOnFeatureExists() const { return onFeatureExists_; }
    void setOnFeatureExists(std::optional<std::string> value) { onFeatureExists_ = std::move(value); }

    data::client::geojson::FeatureModification convertToFeatureModification() const;

private:
    std::string type_;
    CustomFeatureCollection featureData_;
    std::optional<std::string> onFeatureNotExists_;
    std::optional<std::string> onFeatureExists_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
