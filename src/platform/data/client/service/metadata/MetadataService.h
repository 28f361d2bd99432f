/*
 * Sets the contract for reading a catalog's versions and partition listings and for moving its
 * minimum version; it holds no state and leaves the work to implementations. Calls name the
 * catalog by a ZRI, carry their own HandlerSettings and answer through a Future, so a result
 * exists only once that future completes. Small answers arrive as whole values. Listings arrive as
 * a shared PartitionSource instead, which the caller then pulls from. The parts calls split a
 * layer's listing or changes into QueryParts for a requested number of parts.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partition.h"
#include "platform/data/client/model/VersionInfo.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::metadata {

using model::PartitionSource;

// The metadata API v1: versions, the minimum version, layer versions, request parts, and partition and change
// listings as pull streams.
class MetadataService {
public:
    virtual ~MetadataService() = default;
    // Start version and result are both optional, so "no version" is a normal answer, distinct
    // from a failed future.
    virtual Future<std::optional<std::int64_t>> getLatestVersion(const zri::ZRI& zri, const HandlerSettings& settings,
                                                                 std::optional<std::int64_t> startVersion) = 0;
    virtual Future<std::optional<std::int64_t>> getMinimumVersion(const zri::ZRI& zri,
                                                                  const HandlerSettings& settings) = 0;
    // The two bounds are adjacent integers of the same type, so swapping them compiles without
    // complaint.
    virtual Future<std::vector<model::VersionInfo>> getVersions(const zri::ZRI& zri, const HandlerSettings& settings,
                                                                std::int64_t startVersion, std::int64_t endVersion) = 0;
    // Here the settings come last, after the new minimum; Unit means that completion itself is the
    // whole answer.
    virtual Future<base::runtime::Unit> setMinimumVersion(const zri::ZRI& zri, std::int64_t minVersion,
                                                          const HandlerSettings& settings) = 0;
    // C++ takes default arguments from the static type of the call, so an override that declares
    // other defaults behaves differently when called directly than through this interface.
    virtual Future<std::shared_ptr<PartitionSource>> getPartitions(
        const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t version, const std::string& layer,
        model::VersionedLayerContext context = model::VersionedLayerContext::DEFAULT,
        const std::set<model::AdditionalField>& additionalFields = {},
        const std::optional<std::string>& partId = std::nullopt) = 0;
    // Takes a version range where getPartitions takes a single version; the optional arguments are
    // the same and come in the same order.
    virtual Future<std::shared_ptr<PartitionSource>> getChanges(
        const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t startVersion, std::int64_t endVersion,
        const std::string& layer, model::VersionedLayerContext context = model::VersionedLayerContext::DEFAULT,
        const std::set<model::AdditionalField>& additionalFields = {},
        const std::optional<std::string>& partId = std::nullopt) = 0;
    // Bounded by a time, not by a version, though both are plain 64-bit integers and the compiler
    // can't tell them apart. It takes neither a layer context nor a part id.
    virtual Future<std::shared_ptr<PartitionSource>> getVolatileChanges(
        const zri::ZRI& zri, const HandlerSettings& settings, std::int64_t sinceTime, const std::string& layer,
        const std::set<model::AdditionalField>& additionalFields = {}) = 0;
    virtual Future<model::LayerVersions> getLayerVersions(const zri::ZRI& zri, const HandlerSettings& settings,
                                                          std::int64_t version) = 0;
    // Unlike the listing calls, the layer precedes the settings here, and the part count is a
    // 32-bit integer.
    virtual Future<model::QueryParts> getChangesParts(const zri::ZRI& zri, const std::string& layerId,
                                                      std::int32_t parts, const HandlerSettings& settings) = 0;
    virtual Future<model::QueryParts> getPartitionsParts(const zri::ZRI& zri, const std::string& layerId,
                                                         std::int32_t parts, const HandlerSettings& settings) = 0;
};

}  // namespace ostrel::platform::data::client::service::metadata
