/*
 * Asks the lookup service over HTTP which endpoints serve a resource or the whole platform.
 * `discover` takes the host from `serviceUrlFromPartition`, builds one request and hands `Retrier`
 * a function that signs, sends and judges it anew for each attempt; `parseResponse` turns a
 * successful body into the result. Configuration is read once in the constructor, but an unusable
 * environment is reported only when a lookup needs the URL, as an exception thrown straight from
 * `discover`. The local plug-in is shared by the whole process and guarded by its own mutex.
 */
#include "platform/data/client/service/lookup/DiscoveryService.h"

#include <boost/json.hpp>
#include <mutex>
#include <stdexcept>

#include "platform/data/client/BuildInfo.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "platform/data/client/utils/FutureUtils.h"

namespace ostrel::platform::data::client {

namespace {
// A function-local static is built on first use, so registering a plug-in during the static
// initialization of another source file works as well.
std::mutex& localMutex() {
    static std::mutex m;
    return m;
}
// Returns a reference to the shared slot, so read or assign it only while holding `localMutex()`.
std::shared_ptr<const LocalEnvironmentSupport>& localSupport() {
    static std::shared_ptr<const LocalEnvironmentSupport> s;
    return s;
}
}  // namespace

std::string LookupService::ServiceEndpointDetails::toString() const {
    std::string params;
    for (const auto& [k, v] : parameters) params += (params.empty() ? "" : ", ") + k + " -> " + v;
    return "ServiceEndpointDetails(" + api + "," + version + "," + baseURL + ",Map(" + params + "))";
}

std::string LookupService::LookupResponse::toString() const {
    std::string out = "LookupResponse(List(";
    for (std::size_t i = 0; i < endpoints.size(); ++i) out += (i ? ", " : "") + endpoints[i].toString();
    return out + "))";
}

// Takes effect for later lookups of every `DiscoveryService` in the process. Passing null removes
// the plug-in again.
void DiscoveryService::setLocalSupport(std::shared_ptr<const LocalEnvironmentSupport> support) {
    std::lock_guard lock(localMutex());
    localSupport() = std::move(support);
}

// The retry policy is kept as a reference, so the caller's object must outlive this one. A null
// `templateIdGenerator` or `log` is replaced by a default.
DiscoveryService::DiscoveryService(const base::config::Config& config, std::optional<std::string> configDiscoveryEnv,
                                   std::shared_ptr<RequestExecutor> requestExecutor,
                                   std::optional<ProxySettings> proxySettings, const RetryPolicyType& retryPolicyType,
                                   ClientExecutionContext clientExecutionContext,
                                   std::shared_ptr<const TemplateIdGenerator> templateIdGenerator,
                                   base::log::Logger log)
    : configDiscoveryEnv_(std::move(configDiscoveryEnv)),
      requestExecutor_(std::move(requestExecutor)),
      proxySettings_(std::move(proxySettings)),
      retryPolicyType_(retryPolicyType),
      clientExecutionContext_(clientExecutionContext),
      templateIdGenerator_(templateIdGenerator ? std::move(templateIdGenerator)
                                               : std::make_shared<const TemplateIdGeneratorImpl>()),
      log_(log ? std::move(log) : base::log::getLogger("DiscoveryService")) {
    // The custom URL is read only when the environment is "custom". If it is missing, construction
    // still succeeds and `serviceUrlFromPartition` throws later.
    if (configDiscoveryEnv_ == "custom" && config.hasPath("discovery-service-url")) {
        customUrl_ = config.getString("discovery-service-url");
        log_->info("using custom discovery service url {}", *customUrl_);
    }
    if (config.hasPath("discovery-service-enable-experimental-apis")) {
        enableExperimentalApis_ = config.getBool("discovery-service-enable-experimental-apis");
    }
    if (config.hasPath("discovery-service-prod-url")) prodUrl_ = config.getString("discovery-service-prod-url");
    if (config.hasPath("discovery-service-sit-url")) sitUrl_ = config.getString("discovery-service-sit-url");
}

std::string DiscoveryService::serviceUrlFromPartition(const std::optional<std::string>& zriEnv) const {
    std::string url;
    // "custom" wins over everything, and the partition is then ignored.
    if (configDiscoveryEnv_ == "custom") {
        if (!customUrl_) {
            throw std::invalid_argument(
                "Discovery env is set to 'custom' but `discovery-service-url` property is not defined");
        }
        url = *customUrl_;
    } else {
        // The configured environment comes before the partition, and the default is used when
        // neither is set. With "ostrel-dev" configured, a resource in partition "ostrel" is still
        // looked up at `sitUrl_`.
        std::string env = configDiscoveryEnv_ ? *configDiscoveryEnv_ : zriEnv ? *zriEnv : defaultEnv_;
        if (env == "ostrel") {
            url = prodUrl_;
        } else if (env == "ostrel-dev") {
            url = sitUrl_;
        } else if (env == "local") {
            std::shared_ptr<const LocalEnvironmentSupport> local;
            {
                std::lock_guard lock(localMutex());
                // Copies the pointer so that the plug-in is called without the lock held and stays
                // alive even if it is replaced meanwhile.
                local = localSupport();
            }
            if (!local) {
                std::string version = BuildInfo::version;
                // The text names the version without its last part: "1.2.3" would become "1.2",
                // and a version without a dot stays whole.
                throw std::invalid_argument(
                    "For the 'local' environment, please add com.ostrel.platform.data.client.local-support_" +
                    version.substr(0, version.rfind('.')) + " to your dependencies.");
            }
            url = local->discoveryServiceUrl();
        } else {
            throw std::invalid_argument("'" + env + "' is invalid configuration for `discovery-service-env` property");
        }
    }
    // Applies to every branch, so replaced production and staging URLs and the plug-in's URL may
    // also end in "/" or in the API path.
    url = serviceBaseUrl(std::move(url));
    log_->debug("ServiceUrlRetrieval: discoveryEnv={}, defaultDiscoveryEnv={}, serviceUrl={}, ", model::toText(zriEnv),
                model::toText(configDiscoveryEnv_), url);
    return url;
}

std::string DiscoveryService::serviceBaseUrl(std::string url) {
    const std::string_view api = LookupApiPath;
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The size must be strictly greater, so a text that is nothing but the API path is left alone
    // instead of becoming empty.
    if (url.size() > api.size() && url.ends_with(api)) url.resize(url.size() - api.size());
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// One malformed entry rejects the whole answer, so callers never see a partial list. An empty
// array is valid and gives a response without endpoints.
LookupService::LookupResponse DiscoveryService::parseResponse(const std::string& body) {
    boost::json::error_code ec;
    auto value = boost::json::parse(body, ec);
    if (ec) throw std::invalid_argument("lookup answer is not JSON: " + ec.message());
    if (!value.is_array()) throw std::invalid_argument("lookup answer is not a JSON array");
    LookupResponse out;
    // Reads a required member. A missing one, a null and a number all fail alike, with the
    // member's name in the message.
    auto text = [](const boost::json::object& o, const char* key) -> std::string {
        auto* v = o.if_contains(key);
        if (!v || !v->is_string())
            throw std::invalid_argument(std::string("lookup answer entry without string \"") + key + "\"");
        return std::string(v->as_string());
    };
    for (const auto& element : value.as_array()) {
        if (!element.is_object()) throw std::invalid_argument("lookup answer entry is not an object");
        const auto& o = element.as_object();
        ServiceEndpointDetails d{text(o, "api"), text(o, "version"), text(o, "baseURL"), {}};
        // Parameters are optional: if they are missing or not an object, the map stays empty.
        if (auto* p = o.if_contains("parameters"); p && p->is_object()) {
            for (const auto& [k, v] : p->as_object()) {
                // Values that are not strings are skipped without an error.
                if (v.is_string()) d.parameters[std::string(k)] = std::string(v.as_string());
            }
        }
        out.endpoints.push_back(std::move(d));
    }
    return out;
}

Future<LookupService::LookupResponse> DiscoveryService::discover(
    const LookupRequest& lookup, const std::shared_ptr<const HttpRequestSigner>& signer) {
    auto base = serviceUrlFromPartition(lookup.zriPartition);  // raised here, before any request
    HttpRequest request;
    request.method = "GET";
    // The partition only chooses the host; the path depends on whether a resource is given.
    request.uri = lookup.resource ? base + LookupApiPath + "/resources/" +
                                        UriUtils::pathSegment(lookup.resource->toString()) + "/apis"
                                  : base + LookupApiPath + "/platform/apis";
    if (enableExperimentalApis_) request.uri += "?flags=experimentalApis";
    request.headers.add("User-Agent", RequestResponseHandler::baseUserAgent());
    request.headers.add("Accept", "application/json");
    // Created once per lookup and shared by its attempts, each of which asks it for a request id.
    auto templateId = templateIdGenerator_->apply();

    auto clock = clientExecutionContext_.runtime().sharedClock();
    // The deadline counts from this call, so time spent on signing and on failed attempts uses it
    // up too. Plain doubling from 5 ms first passes the 5-second ceiling after ten steps (5 * 1024
    // = 5120 ms).
    auto strategy = RetryStrategy::softTimeout(
        clock->now() + RetryPolicyType::retriesDeadline(retryPolicyType_).toChrono(), clock,
        RetryStrategy::stickyCeiling(FiniteDuration::seconds(5),
                                     RetryStrategy::adaptiveExponential(FiniteDuration::millis(5), 2.0)));
    auto executor = requestExecutor_;
    auto proxy = proxySettings_;
    auto& io = clientExecutionContext_.ioExecutionContext();
    auto& ec = clientExecutionContext_.executionContext();
    auto signTimeout = RetryPolicyType::perRequestTimeout(retryPolicyType_);
    auto& scheduler = clientExecutionContext_.scheduler();
    // Captures copies of the members instead of `this`. The executors and the scheduler are
    // captured by reference and must outlive the retries. The int argument is not used.
    auto attempt = [request, templateId, signer, executor, proxy, signTimeout, &scheduler, &io,
                    &ec](int) -> Future<LookupResponse> {
        auto requestId = templateId->requestId();
        // The ids are added before signing, so the signer sees them as part of the request.
        // `request` itself stays unchanged for the next attempt.
        auto tagged = RequestResponseHandler::appendRequestId(request, requestId, templateId->operationId());
        // The wait for the token is bounded like an attempt, so that a token source that never answers cannot
        // hold the lookup forever.
        Future<HttpRequest> signedRequest =
            signer ? signer->sign(tagged).withTimeout(
                         signTimeout.toChrono(), scheduler,
                         FutureUtils::timeoutMessage(signTimeout, "signing GET " + tagged.uri))
                   : Future<HttpRequest>::ready(tagged);
        return signedRequest.flatMap(
            [executor, proxy, requestId, &io, &ec](const HttpRequest& s) {
                return executor->execute(s, proxy).flatMap(
                    [s, requestId, &io](const HttpResponse& response) {
                        // The body is read and decoded on the I/O executor, which keeps that work
                        // off `ec`.
                        return base::runtime::async(io, [s, requestId, response]() -> LookupResponse {
                            int status = response.status;
                            // Tested before the other statuses. The separate exception type lets
                            // the retry condition passed to `Retrier` tell this case from a final
                            // failure.
                            if (HttpUtils::isRetriable(status)) {
                                auto body = HttpResponseOps::decodeTextPrefix(response);
                                throw HttpUtils::RetriableErrorResponseException(
                                    "Retriable response status " + statusText(status) + " for request " + s.method +
                                    " " + s.path() + " with id " + requestId + "\n\tServer response: " + body);
                            }
                            if (status >= 200 && status < 300) {
                                auto bytes = response.entity.body->readAll();
                                // An unparsable body makes the attempt fail with the
                                // `std::invalid_argument` from `parseResponse`, even though the
                                // status was a success.
                                return parseResponse(decodeText(bytes, response.entity.contentType));
                            }
                            // Reached by every remaining status, including redirects that
                            // `isRetriable` does not claim. The start of the body goes into the
                            // message to show what the server said.
                            auto body = HttpResponseOps::decodeTextPrefix(response);
                            std::rethrow_exception(HttpResponseOps::dataClientFailure(
                                response,
                                "Unexpected response status " + statusText(status) + " for request " + s.method + " " +
                                    s.uri + " " + s.path() + " with id: " + requestId + "\n\tServer response: " + body,
                                body));
                        });
                    },
                    ec);
            },
            ec);
    };
    auto result = Retrier::withExplicitRetryCondition<LookupResponse>(
        strategy, RetryPolicyType::maxWaitingTimeBetweenRetries(retryPolicyType_), attempt,
        Retrier::failedWithRetriableHttpException<LookupResponse>(), ec, clientExecutionContext_.scheduler(), log_,
        retryContext_);
    // The logger and the resource text are copied, so the callback doesn't need this object when
    // the lookup ends.
    auto log = log_;
    auto resource = model::toText(lookup.resource);
    // Only logs the outcome: the same future is returned below, so the caller still receives the
    // failure.
    result.onComplete([log, resource](const Future<LookupResponse>& f) {
        if (auto e = f.error()) {
            log->error("discovery for {} failed by {}", resource, failureText(e));
        } else {
            log->debug("discovery for {} complete with success {}", resource, f.get().toString());
        }
    });
    return result;
}

}  // namespace ostrel::platform::data::client
