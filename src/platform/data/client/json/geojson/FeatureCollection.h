#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/json/geojson/Feature.h"

namespace ostrel::platform::data::client::geojson {

// A GeoJSON feature collection, with the ids that a modification inserted, updated or deleted.
struct FeatureCollection {
    std::string type = "FeatureCollection";
    std::optional<std::vector<double>> bbox;
    std::optional<std::vector<Feature>> features;
    std::optional<std::string> nextPageToken;
    std::optional<std::vector<std::string>> inserted;
    std::optional<std::vector<std::string>> updated;
    std::optional<std::vector<std::string>> deleted;
    bool operator==(const FeatureCollection&) const = default;
};
BOOST_DESCRIBE_STRUCT(FeatureCollection, (), (type, bbox, features, nextPageToken, inserted, updated, deleted))

// One modification: its features, and what to do when a feature does not exist or exists already.
struct FeatureModification {
    std::string type = "FeatureModification";
    FeatureCollection featureData;
    std::optional<std::string> onFeatureNotExists;
    std::optional<std::string> onFeatureExists;
    bool operator==(const FeatureModification&) const = default;
};
BOOST_DESCRIBE_STRUCT(FeatureModification, (), (type, featureData, onFeatureNotExists, onFeatureExists))

struct FeatureModificationList {
    std::string type;
    std::vector<FeatureModification> modifications;
    bool operator==(const FeatureModificationList&) const = default;

    // Type preset to "FeatureModificationList".
    class Builder {
    public:
        Builder& withModifications(std::vector<FeatureModification> modifications) {
            modifications_ = std::move(modifications);
            return *this;
        }
        FeatureModificationList build() const { return {type_, modifications_}; }

    private:
        std::string type_ = "FeatureModificationList";
        std::vector<FeatureModification> modifications_;
    };
};
BOOST_DESCRIBE_STRUCT(FeatureModificationList, (), (type, modifications))

}  // namespace ostrel::platform::data::client::geojson
