#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/config/Config.h"
#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/EndpointLocator.h"
#include "platform/data/client/http/HttpRequestSigner.h"
#include "platform/data/client/http/ProxySettings.h"
#include "platform/data/client/http/RequestExecutor.h"
#include "platform/data/client/http/ResilientSource.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/utils/ClientFutures.h"

namespace ostrel::platform::data::client {

// What the handler takes of the resolved settings of a request: the locator of base URLs, the signer and the proxy.
struct HandlerSettings {
    std::shared_ptr<EndpointLocator> endpointLocator;
    std::shared_ptr<const HttpRequestSigner> requestSigner;
    std::optional<ProxySettings> proxySettings;

    // Of the resolved settings (InternalSettings) of the settings layer, or any record with these three fields.
    template <class Resolved>
    static HandlerSettings of(const Resolved& settings) {
        return HandlerSettings{settings.endpointLocator, settings.requestSigner, settings.proxySettings};
    }
};

// Yields the body of one attempt (evaluated anew for every attempt).
using BodyProvider = std::function<std::optional<HttpEntity>()>;

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    Future<HttpResponse> executeRequest(const RequestTemplate& requestTemplate, const HandlerSettings& settings) {
        return executeRequestWithBody(requestTemplate, settings, [] { return std::optional<HttpEntity>(); });
    }
    virtual Future<HttpResponse> executeRequestWithBody(const RequestTemplate& requestTemplate,
                                                        const HandlerSettings& settings, BodyProvider bodyProvider) = 0;
    // A body that resumes after a break by asking again for the bytes not yet delivered. `coveredRange` is the range
    // of the resource that `entity` covers.
    virtual ResponseEntity resumeRequestOnSourceFailure(const RequestTemplate& requestTemplate,
                                                        const HandlerSettings& settings, ResponseEntity entity,
                                                        const model::ByteRange& coveredRange) = 0;
};

// Runs one remote operation from a request template to a response: base URL lookup, byte range, user agent, a
// fresh request id and the idempotency key per attempt, the attempt time-out (which also bounds the wait for the
// token), retries within the deadline, status classification, and a final failure that quotes the history.
class RequestResponseHandler final : public HttpHandler {
public:
    static constexpr std::size_t HistoryMaximumSize = 2000;
    static constexpr std::chrono::hours HistoryExpiry{1};
    // Restarts of a resumed body in a row that deliver no new byte before the body fails.
    static constexpr int MaxRestartsWithoutProgress = 3;

    // `config`: the service's section (keys "idle-timeout" and, without `requestExecutorOpt`, "request-executor").
    RequestResponseHandler(const base::config::Config& config, const RetryPolicyType& retryPolicyType,
                           std::optional<std::string> userAgentSuffix,
                           std::shared_ptr<RequestExecutor> requestExecutorOpt,
                           ClientExecutionContext clientExecutionContext,
                           std::shared_ptr<const DataClientSSLConfigExt> tls = nullptr,
                           base::log::Logger log = nullptr);

    Future<HttpResponse> executeRequestWithBody(const RequestTemplate& requestTemplate, const HandlerSettings& settings,
                                                BodyProvider bodyProvider) override;
    ResponseEntity resumeRequestOnSourceFailure(const RequestTemplate& requestTemplate, const HandlerSettings& settings,
                                                ResponseEntity entity, const model::ByteRange& coveredRange) override;

    // "DataClient/1.19.95 (<platform>/<version>) (<toolchain library>/<version>)"
    static const std::string& baseUserAgent();
    // The URI gets "dscid=<requestId>" behind "?" or "&"; the header "X-Idempotency-Key" carries `operationId`.
    static HttpRequest appendRequestId(HttpRequest request, const std::string& requestId,
                                       const std::string& operationId);

    const std::string& userAgent() const;
    const FiniteDuration& idleTimeout() const;
    const PulledAndIdleTimeoutStage& pulledButIdleTimeoutStage() const;
    // The history lines of an operation (its template id's `id`), when it has an entry.
    std::optional<std::vector<std::string>> history(const std::string& id) const;

private:
    // The state that operations in flight share; it stays alive until the last of them has ended, even when the
    // handler goes away first.
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace ostrel::platform::data::client
