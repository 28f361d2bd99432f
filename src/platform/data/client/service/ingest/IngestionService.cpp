/*
 * Sends a list of partitions as one POST and reduces the answer to success or failure of a future.
 */
#include "platform/data/client/service/ingest/IngestionService.h"

#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/service/ingest/IngestEndpoints.h"

namespace ostrel::platform::data::client::service::ingest {

Future<Unit> IngestionServiceImpl::uploadPartitions(const zri::ZRI& zri, const HandlerSettings& settings,
                                                    const std::string& layerId,
                                                    const std::vector<model::PublishPartition>& partitions) {
    if (partitions.empty()) return Future<Unit>::ready(Unit{});
    // The continuation holds a reference to the executor and nothing of this service, so the
    // executor must outlive the pending request.
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_
        ->executeRequest(RequestTemplate(zri, std::make_shared<UploadPartitions>(layerId, partitions)), settings)
        .flatMap(
            [&executor](const HttpResponse& r) -> Future<Unit> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<Unit>(
                        r, "Upload partitions request failed with unexpected status " + statusText(r.status), executor);
                }
                // Success carries no data for the caller, so the body is discarded unread; on the
                // failure path the response goes whole into the exception helper.
                r.entity.body->discard();
                return Future<Unit>::ready(Unit{});
            },
            executor);
}

}  // namespace ostrel::platform::data::client::service::ingest
