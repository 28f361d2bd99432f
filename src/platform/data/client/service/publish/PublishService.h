/*
 * Sets the contract for a publication's life: openPublication gives the id that the other calls
 * take, partition metadata is uploaded under that id layer by layer, and the publication is then
 * closed or cancelled. The interface keeps no record of open publications, so the caller holds the
 * id and chains the futures in the order it needs.
 */
#pragma once

#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/Publication.h"
#include "platform/data/client/model/PublishPartition.h"
#include "platform/data/client/model/VersionInfo.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::publish {

// The publish API v2: open, read, close and cancel a publication, and upload partition metadata into it.
class PublishService {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~PublishService() = default;
    // The new publication's id.
    virtual Future<std::string> openPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                                const std::vector<std::string>& layerIds,
                                                const std::vector<model::VersionDependency>& versionDependencies) = 0;
    // Gives the full publication, including its details and layer ids, where openPublication gives
    // the id alone.
    virtual Future<model::Publication> getPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                                      const std::string& publicationId) = 0;
    // Unit carries no data: completion of the future is the only sign of success.
    virtual Future<Unit> closePublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                          const std::string& publicationId) = 0;
    virtual Future<Unit> cancelPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                           const std::string& publicationId) = 0;
    // Completes at once, without a request, for an empty list.
    virtual Future<Unit> uploadPublicationMetadata(const zri::ZRI& zri, const HandlerSettings& settings,
                                                   const std::string& layerId, const std::string& publicationId,
                                                   const std::vector<model::PublishPartition>& partitions) = 0;
};

}  // namespace ostrel::platform::data::client::service::publish
