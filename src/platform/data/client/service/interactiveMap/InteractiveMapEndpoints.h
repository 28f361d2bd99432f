#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/json/geojson/BoundingBox.h"
#include "platform/data/client/json/geojson/FeatureCollection.h"
#include "platform/data/client/json/geojson/Geometry.h"
#include "platform/data/client/json/geojson/SearchParam.h"
#include "platform/data/client/model/InteractiveMapOptions.h"

// The request records of the interactive map API v1, relative to the catalog's interactive base URL. The layer id
// is one percent-encoded path segment.
namespace ostrel::platform::data::client::service::interactiveMap {

using geojson::BoundingBox;
using geojson::FeatureCollection;
using geojson::Geometry;
using geojson::SearchParam;
using model::InteractiveMapContext;
using model::InteractiveMapOptions::ClusteringType;
using model::InteractiveMapOptions::CountMode;
using model::InteractiveMapOptions::SamplingRatio;
using model::InteractiveMapOptions::TileType;

// The options of a clustered read; absent ones are not sent.
struct ClusteringOptions {
    std::optional<ClusteringType> clustering;
    std::optional<std::int32_t> relativeResolution;
    std::optional<bool> noBuffer;
    std::optional<CountMode> countMode;
    std::optional<std::int32_t> absoluteResolution;
    std::optional<std::string> property;
    std::optional<bool> pointMode;
    std::optional<bool> singleCoord;
    std::optional<SamplingRatio> sampling;
    bool operator==(const ClusteringOptions&) const = default;
};

// Shared by every record of the API: its type and the builders of the typed parameters.
class InteractiveMapApi : public RestEndpoint {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 30000;

    const ApiType& apiType() const override { return ApiType::InteractiveMapApiType; }

    static std::vector<std::string> getSelection(const std::set<std::string>& selection);
    // The limit unchanged, or DEFAULT_LIMIT.
    static std::vector<std::string> getLimit(std::optional<std::int32_t> limit);
    // Each condition's text split at its first "=" (from the second character on) into key and value, else sent as
    // the text alone. Conditions that share a key all travel: the key repeats.
    static QueryMap getSearchParams(const std::vector<SearchParam>& searchParam);
    static QueryMap getClusteringParameters(const ClusteringOptions& options);
    static QueryMap contextQueryParameters(std::optional<InteractiveMapContext> context);
    static QueryMap versionQueryParam(std::optional<std::int64_t> version);
    static QueryMap authorQueryParam(std::optional<std::string> author);
    // Appends `from` to `to`; a key that `to` holds already takes the values of `from`.
    static void mergeQuery(QueryMap& to, const QueryMap& from);

protected:
    static std::string layerPath(const std::string& layerId, const std::string& tail);
};

// A read of a layer's features or statistics: asks for JSON and reads the answer strictly.
class InteractiveMapRead : public InteractiveMapApi {
public:
    std::vector<HttpHeader> headers() const override { return {{"Accept", "application/json"}}; }
    bool forceStrict() const override { return true; }
};

// A read of features by box or by ids, whose answer 513 (too many features) is the service's own.
class FeatureSelectionRead : public InteractiveMapRead {
public:
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {513}; }
};

class GetFeatureCollectionByBbox final : public FeatureSelectionRead {
public:
    GetFeatureCollectionByBbox(std::string layerId, BoundingBox bbox, std::vector<SearchParam> searchParam = {},
                               std::set<std::string> selection = {}, std::optional<std::int32_t> limit = std::nullopt,
                               ClusteringOptions clusteringOptions = {},
                               std::optional<InteractiveMapContext> context = std::nullopt,
                               std::optional<std::int64_t> version = std::nullopt);

    const std::string& layerId() const { return layerId_; }
    const BoundingBox& bbox() const { return bbox_; }
    const std::optional<std::int32_t>& limit() const { return limit_; }
    GetFeatureCollectionByBbox withBbox(const BoundingBox& bbox) const;

    std::string path() const override { return layerPath(layerId_, "/bbox"); }
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::string layerId_;
    BoundingBox bbox_;
    std::vector<SearchParam> searchParam_;
    std::set<std::string> selection_;
    std::optional<std::int32_t> limit_;
    ClusteringOptions clusteringOptions_;
    std::optional<InteractiveMapContext> context_;
    std::optional<std::int64_t> version_;
};

class GetFeatureCollectionByIds final : public FeatureSelectionRead {
public:
    GetFeatureCollectionByIds(std::string layerId, std::vector<std::string> ids, std::set<std::string> selection = {},
                              std::optional<InteractiveMapContext> context = std::nullopt,
                              std::optional<std::int64_t> version = std::nullopt,
                              std::optional<std::string> author = std::nullopt);

    const std::string& layerId() const { return layerId_; }
    const std::vector<std::string>& ids() const { return ids_; }
    GetFeatureCollectionByIds withIds(std::vector<std::string> ids) const;

    std::string path() const override { return layerPath(layerId_, "/features"); }
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::string layerId_;
    std::vector<std::string> ids_;
    std::set<std::string> selection_;
    std::optional<InteractiveMapContext> context_;
    std::optional<std::int64_t> version_;
    std::optional<std::string> author_;
};

class GetFeatureCollectionByIterate final : public InteractiveMapRead {
public:
    GetFeatureCollectionByIterate(std::string layerId, std::string pageToken, std::set<std::string> selection = {},
                                  std::optional<std::int32_t> limit = std::nullopt,
                                  std::optional<InteractiveMapContext> context = std::nullopt,
                                  std::optional<std::int64_t> version = std::nullopt);
    std::string path() const override { return layerPath(layerId_, "/iterate"); }
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::string layerId_;
    std::string pageToken_;
    std::set<std::string> selection_;
    std::optional<std::int32_t> limit_;
    std::optional<InteractiveMapContext> context_;
    std::optional<std::int64_t> version_;
};

class GetFeatureCollectionBySearchParam final : public InteractiveMapRead {
public:
    GetFeatureCollectionBySearchParam(std::string layerId, std::vector<SearchParam> searchParam,
                                      std::set<std::string> selection = {},
                                      std::optional<std::int32_t> limit = std::nullopt,
                                      std::optional<InteractiveMapContext> context = std::nullopt,
                                      std::optional<std::int64_t> version = std::nullopt,
                                      std::optional<std::string> author = std::nullopt);
    std::string path() const override { return layerPath(layerId_, "/search"); }
    QueryMap query() const override;
    std::string toString() const override;

private:
    std::string layerId_;
    std::vector<SearchParam> searchParam_;
    std::set<std::string> selection_;
    std::optional<std::int32_t> limit_;
    std::optional<InteractiveMapContext> context_;
    std::optional<std::int64_t> version_;
    std::optional<std::string> author_;
};

class PutFeatureCollection final : public InteractiveMapApi {
public:
    PutFeatureCollection(std::string layer, std::string featureCollection)
        : layer_(std::move(layer)), featureCollection_(std::move(featureCollection)) {}
    std::string method() const override { return "PUT"; }
    std::string path() const override { return layerPath(layer_, "/features"); }
    QueryMap query() const override { return {}; }
    std::optional<HttpEntity> httpEntity() const override {
        return HttpEntity{std::string("application/geo+json"), featureCollection_};
    }
    std::string toString() const override { return "PutFeatureCollection(" + layer_ + ")"; }

private:
    std::string layer_;
    std::string featureCollection_;
};

class PostFeatureModifications final : public InteractiveMapApi {
public:
    PostFeatureModifications(std::string layer, std::string featureModificationList, bool transactional)
        : layer_(std::move(layer)),
          featureModificationList_(std::move(featureModificationList)),
          transactional_(transactional) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return layerPath(layer_, "/features"); }
    QueryMap query() const override {
        return {{"e", {"patch"}}, {"ne", {"create"}}, {"transactional", {transactional_ ? "true" : "false"}}};
    }
    std::optional<HttpEntity> httpEntity() const override {
        return HttpEntity{std::string("application/vnd.ostrel.feature-modification-list"), featureModificationList_};
    }
    std::string toString() const override { return "PostFeatureModifications(" + layer_ + ")"; }

private:
    std::string layer_;
    std::string featureModificationList_;
    bool transactional_;
};

class DeleteFeatures final : public InteractiveMapApi {
public:
    DeleteFeatures(std::string layer, std::vector<std::string> ids,
                   std::optional<InteractiveMapContext> context = std::nullopt)
        : layer_(std::move(layer)), ids_(std::move(ids)), context_(context) {}
    std::string method() const override { return "DELETE"; }
    std::string path() const override { return layerPath(layer_, "/features"); }
    QueryMap query() const override;
    std::string toString() const override { return "DeleteFeatures(" + layer_ + ")"; }

private:
    std::string layer_;
    std::vector<std::string> ids_;
    std::optional<InteractiveMapContext> context_;
};

class GetIMLStatistics final : public InteractiveMapRead {
public:
    explicit GetIMLStatistics(std::string layerId) : layerId_(std::move(layerId)) {}
    std::string path() const override { return layerPath(layerId_, "/statistics"); }
    QueryMap query() const override { return {}; }
    std::string toString() const override { return "GetIMLStatistics(" + layerId_ + ")"; }

private:
    std::string layerId_;
};

// One map tile: its id in the notation of its tiling scheme.
struct Tile {
    std::string tileId;
    TileType tileType = TileType::QUADKEY;
    bool operator==(const Tile&) const = default;
};

// A tile read; no operation sends one, so it has no endpoint of its own.
struct GetFeatureCollectionByTile {
    std::string layerId;
    Tile tile;
    std::vector<SearchParam> searchParam;
    std::set<std::string> selection;
    std::optional<std::int32_t> limit;
    ClusteringOptions clusteringOptions;
    std::optional<InteractiveMapContext> context;
    std::optional<std::int64_t> version;
};

// A spatial search by geometry; no operation sends one, so it has no endpoint of its own.
struct GetFeatureCollectionBySpatialSearchGeometry {
    std::string layerId;
    Geometry geometry;
    std::int32_t radius = 0;
    std::vector<SearchParam> searchParam;
    std::set<std::string> selection;
    std::optional<std::int32_t> limit;
    std::optional<InteractiveMapContext> context;
    std::optional<std::int64_t> version;
};

// The distinct features that the partial answers of one read have delivered, against the read's limit. Shared by
// the partial answers, which arrive on several threads.
class FeatureCounter {
public:
    static constexpr std::int32_t DefaultLimit = 30000;
    static constexpr std::int32_t MaxLimit = 100000;

    // The limit, or DefaultLimit, brought into 1..MaxLimit.
    static std::shared_ptr<FeatureCounter> apply(std::optional<std::int32_t> limit);

    // Counts the collection's feature ids (a feature without one counts as the empty id).
    void addFeatures(const FeatureCollection& collection);
    std::int32_t featureLimit() const { return limit_; }
    bool limitReached() const;
    std::size_t count() const;

private:
    explicit FeatureCounter(std::int32_t limit) : limit_(limit) {}
    std::int32_t limit_;
    mutable std::mutex mutex_;
    std::unordered_set<std::string> idSet_;
};

}  // namespace ostrel::platform::data::client::service::interactiveMap
