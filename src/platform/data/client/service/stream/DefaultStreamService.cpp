/*
 * Runs the life of a stream subscription over HTTP: subscribe yields a StreamSubscription, which
 * consume, commit and unsubscribe then take as their argument. The service stores no subscription
 * itself, so the caller must keep that value; it holds the node base URL and the id that later
 * requests are built from. Every request gets a fresh TemplateId, which is also logged as tid so
 * that log lines can be matched to requests.
 */
#include "platform/data/client/service/stream/DefaultStreamService.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/stream/StreamEndpoints.h"

namespace ostrel::platform::data::client::service::stream {

// The settings are kept by value and used for every request. A null logger is replaced by one
// named after the class.
DefaultStreamService::DefaultStreamService(std::shared_ptr<HttpHandler> handler, HandlerSettings settings,
                                           ClientExecutionContext clientExecutionContext, base::log::Logger log)
    : handler_(std::move(handler)),
      settings_(std::move(settings)),
      clientExecutionContext_(clientExecutionContext),
      log_(log ? std::move(log) : base::log::getLogger("DefaultStreamService")) {}

// Being static, it can be called from the continuation in subscribe, which does not capture this.
bool DefaultStreamService::isTrustedNode(const std::string& nodeBaseUrl, const std::string& streamBaseUrl) {
    return UriUtils::isTrustedNode(nodeBaseUrl, streamBaseUrl);
}

// Works in three steps: send the request, decode the answer, then look up the catalog's stream
// base URL and compare the node with it. A subscription is returned only after that comparison
// passes. settings_.endpointLocator must be set, as it is dereferenced without a check.
Future<StreamSubscription> DefaultStreamService::subscribe(const zri::ZRI& zri, const std::string& layer,
                                                           const std::string& groupName,
                                                           const std::string& autoOffsetReset,
                                                           const std::string& consumerId) {
    auto endpoint = std::make_shared<Subscribe>(layer, groupName, autoOffsetReset, consumerId);
    // Created before the template so that the log line and the request share one id.
    auto id = std::make_shared<const TemplateId>();
    log_->info("Subscribing(groupId={}, consumerId={}) to {} on {}; tid={}", groupName, consumerId, layer,
               zri.toString(), id->id());
    RequestTemplate tmpl(zri, endpoint, std::nullopt, id);
    // A local copy for the continuations to capture, so they do not need this object once the
    // response arrives.
    auto settings = settings_;
    auto& executor = clientExecutionContext_.executionContext();
    return handler_->executeRequest(tmpl, settings)
        .map(
            [](const HttpResponse& r) {
                // The view below points into this buffer, so the buffer has to stay alive until
                // decoding has finished.
                auto bytes = r.entity.body->readAll();
                return decodeStreamOutput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            },
            executor)
        .flatMap(
            [tmpl, settings, zri, layer](const StreamOutput& out) {
                // The peer check: the node must be the platform's own stream host.
                return settings.endpointLocator
                    ->locateEndpoint(LocatorContext::fromRequestTemplate(tmpl, settings.requestSigner))
                    .map([out, zri, layer](const LocatorResponse& api) {
                        // The locator's answer is the reference and the node URL from the
                        // subscribe answer is the value under test; swapping the arguments would
                        // change what is being checked.
                        if (!isTrustedNode(out.nodeBaseURL, api.baseUrl)) {
                            throw DataClientNonRetriableException(
                                "Refusing the stream node " + out.nodeBaseURL +
                                ": it must use https (http only on a loopback host) at the host of " + api.baseUrl);
                        }
                        // The base URL comes from the subscribe answer, not from the locator, so
                        // later calls go to the assigned node.
                        return StreamSubscription{zri, layer, out.nodeBaseURL, out.subscriptionId};
                    });
            },
            executor);
}

// Fetches one batch per call and commits nothing; the caller passes offsets to commit separately.
Future<std::vector<StreamMessage>> DefaultStreamService::consume(const StreamSubscription& subscription) {
    auto endpoint = std::make_shared<Consume>(subscription.baseUrl, subscription.layer, subscription.subscriptionId);
    auto id = std::make_shared<const TemplateId>();
    log_->debug("Consuming streaming messages from {}; subscriptionId {}; tid={}", subscription.baseUrl,
                subscription.subscriptionId, id->id());
    // The catalog goes with the template so that the pipeline sends the token only to a node the stream API trusts.
    return handler_->executeRequest(RequestTemplate(subscription.zri, endpoint, std::nullopt, id), settings_)
        .map([](const HttpResponse& r) { return parseMessages(JsonMarshalling::readJsonText(r.entity)); },
             clientExecutionContext_.executionContext());
}

// Turns a response into Unit by discarding its body, since commit and unsubscribe have no result
// to read. It does not look at the status.
Future<Unit> DefaultStreamService::drained(Future<HttpResponse> response) {
    return response.map(
        [](const HttpResponse& r) {
            r.entity.body->discard();
            return Unit{};
        },
        clientExecutionContext_.executionContext());
}

Future<Unit> DefaultStreamService::commit(const StreamSubscription& subscription, const CommitOffsets& offsets) {
    // With no offsets the call succeeds at once: no request is sent and nothing is logged.
    if (offsets.isEmpty()) return Future<Unit>::ready(Unit{});
    auto endpoint =
        std::make_shared<Commit>(subscription.baseUrl, subscription.layer, offsets, subscription.subscriptionId);
    auto id = std::make_shared<const TemplateId>();
    log_->debug("Committing offsets for {}; subscriptionId {}; tid={}", subscription.layer, subscription.subscriptionId,
                id->id());
    return drained(handler_->executeRequest(RequestTemplate(subscription.zri, endpoint, std::nullopt, id), settings_));
}

// Sends the request and leaves the passed subscription value unchanged, so the caller has to stop
// using it. Offsets are not committed here.
Future<Unit> DefaultStreamService::unsubscribe(const StreamSubscription& subscription) {
    auto endpoint =
        std::make_shared<Unsubscribe>(subscription.baseUrl, subscription.layer, subscription.subscriptionId);
    auto id = std::make_shared<const TemplateId>();
    log_->debug("Unsubscribe of {}; subscriptionId {}; tid={}", subscription.layer, subscription.subscriptionId,
                id->id());
    return drained(handler_->executeRequest(RequestTemplate(subscription.zri, endpoint, std::nullopt, id), settings_));
}

}  // namespace ostrel::platform::data::client::service::stream
