/*
 * Turns HTTP calls on stream layers into StreamApi calls and writes their results as JSON answers.
 * A handler takes the path and query values from the exchange, reads the body where the operation
 * has one, calls api_ and then sets status and content. Failures are not answered here but leave
 * the handler as exceptions. The handlers share one api_, which is how a subscription made by one
 * request is found by the next.
 */
#include "platform/data/local/dataservice/server/stream/StreamApiServlet.h"

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/text/Text.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/server/ObjectBody.h"
#include "platform/data/local/dataservice/server/stream/ConsumerGroup.h"
#include "platform/data/local/dataservice/server/stream/StreamApiImpl.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

namespace {

using base::httpserver::Exchange;

constexpr const char* JsonType = "application/json";

// A body declared with a known type that is not JSON reads as absent, which no record accepts.
bool declaredNotJson(const Exchange& exchange) {
    // A request without the header is let through, so its body is still read as JSON.
    if (!exchange.hasHeader("Content-Type")) return false;
    return !isJsonContentType(exchange.header("Content-Type"));
}

std::string jsonBody(Exchange& exchange) {
    auto body = exchange.body();
    if (declaredNotJson(exchange)) return {};
    return body;
}

// Fails unless every offset names a topic partition of a group: an index outside them is refused here, before
// the operation could use it.
void requireTopicPartitions(const CommitOffsetsRequest& request) {
    // A commit without an offsets list has nothing to check and goes on to the API as it is.
    if (!request.offsets) return;
    for (const auto& offset : *request.offsets) {
        // TopicPartitions is an exclusive bound: with indexes 0 to 15, 15 passes while 16 and -1
        // fail. The first bad entry fails the whole request, so none of its offsets is committed.
        common::server::require(offset.partition >= 0 && offset.partition < SubscriptionGroup::TopicPartitions,
                                "Topic partition " + std::to_string(offset.partition) + " is not one of 0 to " +
                                    std::to_string(SubscriptionGroup::TopicPartitions - 1));
    }
}

template <class T>
void answer(Exchange& exchange, int status, const T& record) {
    exchange.response().status = status;
    exchange.response().set_content(writeStreamBody(record), JsonType);
}

void empty(Exchange& exchange) {
    exchange.response().status = 200;
    exchange.response().set_content("", JsonType);
}

// Throws instead of writing a response, so the endpoint handlers need nothing from their exchange.
[[noreturn]] void directKafka() {
    throw common::server::NotImplementedException("Direct Kafka is not supported. Use the http-connector.");
}

}  // namespace

LocalApi StreamApiServlet::api() {
    // Each call of this factory makes its own StreamApiImpl with an empty set of groups, so two
    // servlets built by it share no subscriptions. A scope without a config gets the default
    // settings.
    return {"/stream/v2", [](const ApiScope& scope) {
                auto operations =
                    std::make_shared<StreamApiImpl>(scope.catalogs, StreamApiImpl::settingsFrom(scope.config.get()));
                return std::make_shared<StreamApiServlet>(std::move(operations), scope.hostPolicy);
            }};
}

void StreamApiServlet::servletRoutes(base::httpserver::Routes& routes) {
    const std::string layer = LayerPath;
    // The handlers capture this, so the servlet must outlive the routes registered here.
    routes.put(layer + "/offsets", [this](Exchange& e) {
        const auto body = readCommitOffsetsRequest(jsonBody(e));
        requireTopicPartitions(body);
        // A missing subscriptionId is not checked in the handlers; the API refuses it when it
        // looks the subscription up.
        api_->commitOffsets(e.pathParam("catalogId"), e.pathParam("layerId"), body, e.query("subscriptionId"));
        empty(e);
    });
    routes.get(layer + "/partitions", [this](Exchange& e) {
        answer(e, 200, api_->consumeData(e.pathParam("catalogId"), e.pathParam("layerId"), e.query("subscriptionId")));
    });
    routes.del(layer + "/subscribe", [this](Exchange& e) {
        api_->deleteSubscription(e.pathParam("catalogId"), e.pathParam("layerId"), e.query("subscriptionId"));
        empty(e);
    });
    routes.get(layer + "/endpoint", [](Exchange&) { directKafka(); });
    routes.get(layer + "/{type}/endpoint", [](Exchange&) { directKafka(); });
    routes.put(layer + "/seek", [this](Exchange& e) {
        // The body must still be a valid offsets record, or the request fails before the API is
        // called. Unlike a commit, the partition indexes are not checked.
        const auto body = readSeekOffsetsRequest(jsonBody(e));
        api_->seekToOffset(e.pathParam("catalogId"), e.pathParam("layerId"), body, e.query("subscriptionId"));
        empty(e);
    });
    routes.post(layer + "/subscribe", [this](Exchange& e) {
        const auto mode = e.query("mode");
        const auto subscriptionId = e.query("subscriptionId");
        const auto consumerId = e.query("consumerId");
        const auto body = readSubscriptionProperties(jsonBody(e));
        // The subscribe call is an argument, so it finishes before answer sets the status; a
        // failed subscription does not leave a 201 behind.
        answer(e, 201,
               api_->subscribe(ServletScope::baseUrl(e), e.pathParam("catalogId"), e.pathParam("layerId"), mode,
                               subscriptionId, consumerId, body));
    });
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
