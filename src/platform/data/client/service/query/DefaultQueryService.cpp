/*
 * Answers three kinds of lookup by partition id, each with one HTTP request. The public methods
 * differ only in the endpoint object they build and the failure text they pass; page() sends the
 * request, checks the status and parses the body. Both continuations run on the executor of the
 * client execution context.
 */
#include "platform/data/client/service/query/DefaultQueryService.h"

#include <utility>

#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/PartitionPageParser.h"
#include "platform/data/client/service/query/QueryEndpoints.h"

namespace ostrel::platform::data::client::service::query {

using Partitions = std::vector<model::Partition>;

// The handler must not be null: page() dereferences it without a check.
DefaultQueryService::DefaultQueryService(std::shared_ptr<HttpHandler> httpHandler,
                                         ClientExecutionContext clientExecutionContext)
    : httpHandler_(std::move(httpHandler)), clientExecutionContext_(clientExecutionContext) {}

// Resolves in two stages, first the status and then the parsed body. statusText is appended to the
// message with no separator, which is why the callers' texts end in a space.
Future<Partitions> DefaultQueryService::page(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint,
                                             const HandlerSettings& settings, std::string message) {
    // The lambda's reference capture binds to the executor object, not to this local, so it stays
    // valid after page() returns as long as the executor itself outlives the future.
    auto& executor = clientExecutionContext_.executionContext();
    RequestTemplate request(zri, std::move(endpoint));
    // Taken before sending because the continuation receives only the response; the parser gets
    // this text along with the body.
    auto description = request.toString();
    return httpHandler_->executeRequest(request, settings)
        .flatMap(
            [&executor, message, description](const HttpResponse& r) -> Future<Partitions> {
                // Only 200 is parsed. A 204, for example, takes the failure path instead of giving
                // an empty list.
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<Partitions>(r, message + statusText(r.status),
                                                                              executor);
                }
                // The response and the description are captured by copy, so they still exist when
                // the task runs after this lambda has returned.
                return base::runtime::async(executor, [r, description]() -> Partitions {
                    return PartitionPageParser::parsePrematerialized(r.entity.body->takeSource(), r.entity.contentType,
                                                                     description)
                        .partitions;
                });
            },
            executor);
}

// For version 7, layer "roads" and ids {"a", "b"}, the path is /layers/roads/partitions and the
// query holds version=7, the context and both ids.
Future<Partitions> DefaultQueryService::getPartitionsById(const zri::ZRI& zri, std::int64_t version,
                                                          const std::string& layer,
                                                          const std::vector<std::string>& partitions,
                                                          model::VersionedLayerContext context,
                                                          const std::set<model::AdditionalField>& additionalFields,
                                                          const HandlerSettings& settings) {
    return page(zri, std::make_shared<QueryPartitionsById>(version, layer, partitions, context, additionalFields),
                settings, "get partitions by ids version request failed with unexpected status code ");
}

Future<Partitions> DefaultQueryService::getChangesById(const zri::ZRI& zri, std::int64_t startVersion,
                                                       std::int64_t endVersion, const std::string& layer,
                                                       const std::vector<std::string>& partitions,
                                                       model::VersionedLayerContext context,
                                                       const std::set<model::AdditionalField>& additionalFields,
                                                       const HandlerSettings& settings) {
    return page(
        zri, std::make_shared<GetChangesById>(startVersion, endVersion, layer, partitions, context, additionalFields),
        settings, "get changes by ids request failed with unexpected status code ");
}

// Takes no version and no context: sinceTime alone bounds the changes.
Future<Partitions> DefaultQueryService::getVolatileChangesById(const zri::ZRI& zri, std::int64_t sinceTime,
                                                               const std::string& layer,
                                                               const std::vector<std::string>& partitions,
                                                               const std::set<model::AdditionalField>& additionalFields,
                                                               const HandlerSettings& settings) {
    return page(zri, std::make_shared<GetVolatileChangesById>(sinceTime, layer, partitions, additionalFields), settings,
                "get changes by ids request failed with unexpected status code ");
}

}  // namespace ostrel::platform::data::client::service::query
