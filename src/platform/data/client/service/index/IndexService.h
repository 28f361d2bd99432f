#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/runtime/Future.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/IndexValue.h"
#include "platform/data/client/model/PublishPartition.h"
#include "platform/data/client/service/index/IndexPartitionDeserializer.h"
#include "platform/data/client/service/index/IndexingPartitionSource.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::index {

// The index API v1 of one catalog. A layer id that the catalog configuration lacks (std::invalid_argument
// "Layer <id> not found.") and, where the operation needs one, a layer that is not an index layer fail at the call;
// failures of requests and answers arrive through the future.
class IndexService {
public:
    virtual ~IndexService() = default;
    virtual Future<model::IndexParts> getParts(const zri::ZRI& zri, const std::string& layerId, std::int32_t parts,
                                               const HandlerSettings& settings) = 0;
    // "timestamp=ge=0" when `queryString` is empty or absent.
    virtual Future<std::shared_ptr<IndexPartitionSource>> query(
        const zri::ZRI& zri, const std::string& layerId, const std::optional<std::string>& queryString,
        const HandlerSettings& settings, const std::optional<std::string>& partId = std::nullopt) = 0;
    virtual Future<Unit> index(const zri::ZRI& zri, const std::string& layerId,
                               std::shared_ptr<IndexingPartitionSource> partitions,
                               const HandlerSettings& settings) = 0;
    // The id of the accepted delete request.
    virtual Future<std::string> deleteIndexes(const zri::ZRI& zri, const std::string& layerId,
                                              const std::string& queryString, const HandlerSettings& settings) = 0;
    virtual Future<model::DeleteIndexesStatusResponse> deleteIndexesStatus(const zri::ZRI& zri,
                                                                           const std::string& layerId,
                                                                           const std::string& deleteId,
                                                                           const HandlerSettings& settings) = 0;
};

}  // namespace ostrel::platform::data::client::service::index
