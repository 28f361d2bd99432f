#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/stream/StreamService.h"

namespace ostrel::platform::data::client::service::stream {

// The stream client over the request pipeline. The node base URL of a subscribe answer is followed only when it
// uses https (http only on a loopback host) and names the host of the catalog's looked-up stream base URL; any other
// answer fails the subscribe, so the bearer token never reaches a peer the platform did not name.
class DefaultStreamService final : public StreamService {
public:
    DefaultStreamService(std::shared_ptr<HttpHandler> handler, HandlerSettings settings,
                         ClientExecutionContext clientExecutionContext, base::log::Logger log = nullptr);

    Future<StreamSubscription> subscribe(const zri::ZRI& zri, const std::string& layer, const std::string& groupName,
                                         const std::string& autoOffsetReset, const std::string& consumerId) override;
    Future<std::vector<StreamMessage>> consume(const StreamSubscription& subscription) override;
    Future<Unit> commit(const StreamSubscription& subscription, const CommitOffsets& offsets) override;
    Future<Unit> unsubscribe(const StreamSubscription& subscription) override;

    // Whether a node base URL may receive the subscription's requests, given the looked-up stream base URL.
    static bool isTrustedNode(const std::string& nodeBaseUrl, const std::string& streamBaseUrl);

private:
    Future<Unit> drained(Future<HttpResponse> response);

    std::shared_ptr<HttpHandler> handler_;
    HandlerSettings settings_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::service::stream
