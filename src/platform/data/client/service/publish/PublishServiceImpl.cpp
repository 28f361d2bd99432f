/*
 * Sends the publish requests over HTTP and turns the answers into futures. Public calls build an
 * endpoint object and hand it to one of two helpers: publication expects status 200 and decodes a
 * JSON body, while noContent expects 204 and drops the body. Other statuses become a data client
 * exception whose text starts with the message of the calling method. Decoded JSON first fills a
 * raw struct with resource names as text, which is then converted to the model.
 */
#include "platform/data/client/service/publish/PublishServiceImpl.h"

#include <boost/describe.hpp>
#include <utility>

#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/publish/PublishEndpoints.h"

namespace ostrel::platform::data::client::service::publish {

namespace {

// The publication as it travels: a dependency's resource name as text, parsed into the model afterwards.
struct RawPublication {
    std::string id;
    model::PublicationDetails details;
    std::vector<std::string> layerIds;
    std::string catalogId;
    std::int64_t catalogVersion = 0;
    // Optional so that an absent list and an empty one stay distinct through the conversion to the
    // model.
    std::optional<std::vector<RawVersionDependency>> versionDependencies;
};
// The description must list the fields to be decoded; one left out here isn't visible through
// Boost.Describe.
BOOST_DESCRIBE_STRUCT(RawPublication, (), (id, details, layerIds, catalogId, catalogVersion, versionDependencies))

model::Publication toPublication(const RawPublication& raw) {
    // Filled by position, so the order must follow model::Publication. The dependencies start as
    // absent and are set below only when the answer held a list.
    model::Publication p{raw.id, raw.details, raw.layerIds, raw.catalogId, raw.catalogVersion, std::nullopt};
    if (raw.versionDependencies) {
        // Creates the empty vector before the loop: push_back needs it to exist, and an empty raw
        // list must end as an empty list, not as an absent one.
        p.versionDependencies.emplace();
        for (const auto& d : *raw.versionDependencies) {
            p.versionDependencies->push_back(
                model::VersionDependency{zri::ZRI::fromString(d.zri), d.version, d.direct});
        }
    }
    return p;
}

}  // namespace

// Decoding and resource name parsing happen in one call, so either can fail it; publication runs
// it inside an executor task.
model::Publication PublishServiceImpl::readPublication(std::string_view json) {
    return toPublication(DataClientJsonFormats::JsonFormats.read<RawPublication>(json));
}

// Shares ownership of the handler, so it lives at least as long as this service.
PublishServiceImpl::PublishServiceImpl(std::shared_ptr<HttpHandler> httpHandler,
                                       ClientExecutionContext clientExecutionContext)
    : httpHandler_(std::move(httpHandler)), clientExecutionContext_(clientExecutionContext) {}

Future<model::Publication> PublishServiceImpl::publication(const zri::ZRI& zri, const HandlerSettings& settings,
                                                           std::shared_ptr<const Endpoint> endpoint,
                                                           std::string message) {
    // The callback captures the executor by reference and not the service itself, so the executor
    // must outlive the pending request.
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_->executeRequest(RequestTemplate(zri, std::move(endpoint)), settings)
        .flatMap(
            [&executor, message](const HttpResponse& r) -> Future<model::Publication> {
                // Only 200 counts as success here; even another 2xx status takes the error path.
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<model::Publication>(r, message + statusText(r.status),
                                                                                      executor);
                }
                // Reading and decoding the body run as their own task. The response is captured by
                // copy, because r is only a reference to the callback's argument and the task may
                // run after the callback has returned.
                return base::runtime::async(executor,
                                            [r]() { return readPublication(JsonMarshalling::readJsonText(r.entity)); });
            },
            executor);
}

Future<Unit> PublishServiceImpl::noContent(const zri::ZRI& zri, const HandlerSettings& settings,
                                           std::shared_ptr<const Endpoint> endpoint, std::string message) {
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_->executeRequest(RequestTemplate(zri, std::move(endpoint)), settings)
        .flatMap(
            [&executor, message](const HttpResponse& r) -> Future<Unit> {
                // The counterpart of the check in publication: success is 204 alone, so a 200
                // answer fails here.
                if (r.status != 204) {
                    return HttpResponseOps::asDataClientException<Unit>(r, message + statusText(r.status), executor);
                }
                // Nothing in the body is needed, so it is given up explicitly before the future
                // completes.
                r.entity.body->discard();
                return Future<Unit>::ready(Unit{});
            },
            executor);
}

Future<std::string> PublishServiceImpl::openPublication(
    const zri::ZRI& zri, const HandlerSettings& settings, const std::vector<std::string>& layerIds,
    const std::vector<model::VersionDependency>& versionDependencies) {
    // The whole publication is decoded as in getPublication, and only then is it reduced to its
    // id. The message ends in a blank because the status text is appended directly to it.
    return publication(zri, settings, std::make_shared<OpenPublication>(layerIds, versionDependencies),
                       "Open publication request failed with unexpected status ")
        .map([](const model::Publication& p) { return p.id; });
}

Future<model::Publication> PublishServiceImpl::getPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                                              const std::string& publicationId) {
    return publication(zri, settings, std::make_shared<GetPublication>(publicationId),
                       "Get publication request failed with unexpected status ");
}

Future<Unit> PublishServiceImpl::closePublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                                  const std::string& publicationId) {
    // The endpoint is created as a shared object that owns a copy of the id, so the caller's
    // string needn't outlive the call.
    return noContent(zri, settings, std::make_shared<ClosePublication>(publicationId),
                     "Close publication request failed with unexpected status ");
}

Future<Unit> PublishServiceImpl::cancelPublication(const zri::ZRI& zri, const HandlerSettings& settings,
                                                   const std::string& publicationId) {
    return noContent(zri, settings, std::make_shared<CancelPublication>(publicationId),
                     "Cancel publication request failed with unexpected status ");
}

Future<Unit> PublishServiceImpl::uploadPublicationMetadata(const zri::ZRI& zri, const HandlerSettings& settings,
                                                           const std::string& layerId, const std::string& publicationId,
                                                           const std::vector<model::PublishPartition>& partitions) {
    // An empty list returns a completed future before an endpoint is built, so the ids aren't
    // checked against the server in that case.
    if (partitions.empty()) return Future<Unit>::ready(Unit{});
    // The endpoint takes its own copy of the partitions, and the whole list goes out in a single
    // request; it isn't split here.
    return noContent(zri, settings, std::make_shared<UploadPublicationPartitions>(layerId, publicationId, partitions),
                     "Upload publication metadata request failed with unexpected status ");
}

}  // namespace ostrel::platform::data::client::service::publish
