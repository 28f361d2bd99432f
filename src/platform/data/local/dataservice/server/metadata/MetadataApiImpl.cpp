#include "platform/data/local/dataservice/server/metadata/MetadataApiImpl.h"

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/utils/JsonArraySource.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/PartQueryUtils.h"
#include "platform/data/local/dataservice/server/metadata/MetadataMappers.h"

namespace ostrel::platform::data::local::dataservice::server::metadata {

namespace {

using StoreMetadata = db::metadata::MetadataApi;
using Metadata = db::model::Metadata;

std::optional<PartQueryUtils::Part> partOf(const char* api, const std::string& catalogId, const std::string& layerId,
                                           const MetadataApi::Text& part) {
    if (!part) return std::nullopt;
    return PartQueryUtils::getPart(api, catalogId, layerId, *part);
}

VersionResponse versionOrNotFound(const std::optional<std::int64_t>& version) {
    if (!version) throw common::NoSuchElementException("None.get");
    return VersionResponse{*version};
}

}  // namespace

MetadataApiImpl::MetadataApiImpl(std::shared_ptr<db::CatalogMount> catalogs) : catalogs_(std::move(catalogs)) {}

VersionResponse MetadataApiImpl::latestVersion(const std::string& catalogId, Number, const Text&) {
    const auto database = catalogs_->apply(catalogId);
    return versionOrNotFound(StoreMetadata(*database).latestVersion());
}

VersionResponse MetadataApiImpl::minimumVersion(const std::string& catalogId, const Text&) {
    const auto database = catalogs_->apply(catalogId);
    return versionOrNotFound(StoreMetadata(*database).minimumVersion());
}

VersionInfos MetadataApiImpl::listVersions(const std::string& catalogId, std::int64_t startVersion,
                                           std::int64_t endVersion, const Text&) {
    const auto database = catalogs_->apply(catalogId);
    VersionInfos out;
    for (const auto& info : StoreMetadata(*database).listVersions(startVersion, endVersion)) {
        out.versions.push_back(MetadataMappers::versionInfoMapper(info));
    }
    return out;
}

LayerVersions MetadataApiImpl::layerVersionsForCatalog(const std::string& catalogId, Number version, const Text&) {
    const auto database = catalogs_->apply(catalogId);
    const auto [resolved, layers] = StoreMetadata(*database).layerVersions(version);
    LayerVersions out;
    out.version = resolved;
    out.layerVersions.reserve(layers.size());
    for (const auto& layer : layers) out.layerVersions.push_back(MetadataMappers::layerVersionMapper(layer));
    return out;
}

Partitions MetadataApiImpl::getPartitions(const std::string& catalogId, const std::string& layerId, Number version,
                                          const Text& part, const std::set<std::string>& additionalFields, const Text&,
                                          const Text&, std::optional<std::int32_t> limit) {
    const auto database = catalogs_->apply(catalogId);
    const auto slice = partOf(PartQueryUtils::metadataPartitions, catalogId, layerId, part);
    return MetadataMappers::partitions(StoreMetadata(*database).getPartitions(layerId, version, std::nullopt, slice, limit),
                  additionalFields);
}

base::runtime::SourcePtr MetadataApiImpl::streamPartitions(const std::string& catalogId, const std::string& layerId,
                                                           Number version, const Text& part,
                                                           const std::set<std::string>& additionalFields) {
    const auto database = catalogs_->apply(catalogId);
    const auto slice = partOf(PartQueryUtils::metadataPartitions, catalogId, layerId, part);
    // The compact JSON of the answer, {"partitions":[...]}, the members of each partition in their own order.
    return std::make_unique<common::server::utils::JsonArraySource<Metadata::Partition>>(
        StoreMetadata(*database).partitionRows(layerId, version, slice),
        [toPartition = MetadataMappers::partitionMapper(additionalFields)](const Metadata::Partition& row,
                                                                           std::string& out) {
            out += base::json::writeCompactInOrder(base::json::toJson(toPartition(row)));
        },
        R"({"partitions":)", "}");
}

Partitions MetadataApiImpl::getChanges(const std::string& catalogId, const std::string& layerId, Number startVersion,
                                       Number endVersion, Number sinceTime, const Text& part,
                                       const std::set<std::string>& additionalFields, const Text&, const Text&) {
    const auto database = catalogs_->apply(catalogId);
    std::optional<Metadata::Instant> since;
    if (sinceTime) since = Metadata::fromMillis(*sinceTime);
    const auto slice = partOf(PartQueryUtils::metadataChanges, catalogId, layerId, part);
    return MetadataMappers::partitions(StoreMetadata(*database).getChanges(layerId, startVersion, endVersion, since, std::nullopt, slice),
                  additionalFields);
}

PartsResponse MetadataApiImpl::getPartitionsParts(const std::string& catalogId, const std::string& layerId,
                                                  std::int32_t numRequestedParts) {
    return getParts(PartQueryUtils::metadataPartitions, catalogId, layerId, numRequestedParts);
}

PartsResponse MetadataApiImpl::getChangesParts(const std::string& catalogId, const std::string& layerId,
                                               std::int32_t numRequestedParts) {
    return getParts(PartQueryUtils::metadataChanges, catalogId, layerId, numRequestedParts);
}

PartsResponse MetadataApiImpl::getParts(const char* api, const std::string& catalogId, const std::string& layerId,
                                        std::int32_t numRequestedParts) {
    const auto database = catalogs_->apply(catalogId);
    PartsResponse out;
    for (const auto& part : StoreMetadata(*database).getParts(layerId, numRequestedParts)) {
        out.parts.push_back(PartQueryUtils::getPartId(api, catalogId, layerId, part));
    }
    return out;
}

}  // namespace ostrel::platform::data::local::dataservice::server::metadata
