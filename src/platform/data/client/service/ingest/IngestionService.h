#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/PublishPartition.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::ingest {

// The ingest API v1: partitions sent straight to a stream layer, outside any publication.
class IngestionService {
public:
    virtual ~IngestionService() = default;
    // Completes at once, without a request, for an empty list; only 200 is accepted.
    virtual Future<Unit> uploadPartitions(const zri::ZRI& zri, const HandlerSettings& settings,
                                          const std::string& layerId,
                                          const std::vector<model::PublishPartition>& partitions) = 0;
};

class IngestionServiceImpl final : public IngestionService {
public:
    IngestionServiceImpl(std::shared_ptr<HttpHandler> httpHandler, ClientExecutionContext clientExecutionContext)
        : httpHandler_(std::move(httpHandler)), clientExecutionContext_(clientExecutionContext) {}

    Future<Unit> uploadPartitions(const zri::ZRI& zri, const HandlerSettings& settings, const std::string& layerId,
                                  const std::vector<model::PublishPartition>& partitions) override;

private:
    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
};

}  // namespace ostrel::platform::data::client::service::ingest
