#include "platform/data/client/auth/OAuthOstrelTokenRequester.h"

#include <boost/url.hpp>

#include "account/oauth2/TokenRecords.h"
#include "base/json/JsonRecords.h"
#include "base/runtime/FailureText.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/utils/Retrier.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client {

using namespace std::chrono;
using Response = HttpResponse;

namespace {

std::string pathOf(const std::string& url) {
    auto parsed = boost::urls::parse_uri(url);
    return parsed ? std::string(parsed->encoded_path()) : std::string();
}

std::string formEncode(const SignatureCalculator::FormParams& params) {
    std::string body;
    for (const auto& [k, v] : params) {
        if (!body.empty()) body += '&';
        body += SignatureCalculator::urlEncode(k) + "=" + SignatureCalculator::urlEncode(v);
    }
    return body;
}

std::string bodyText(const Response& r, std::size_t limit) {
    return r.entity.body->readText(limit);
}

// A 401 answer whose error record names clock skew.
bool isClockSkew(int status, const std::string& body) {
    if (status != 401) return false;
    try {
        return base::json::readRecord<account::ErrorResponse>(body).errorCode == 401204;
    } catch (const base::json::JsonRecordException&) {
        return false;
    }
}

}  // namespace

struct OAuthOstrelTokenRequester::Core : std::enable_shared_from_this<Core> {
    std::shared_ptr<RequestExecutor> requestExecutor;
    std::optional<ProxySettings> proxySettings;
    ClientExecutionContext context;
    base::log::Logger log;
    SignatureCalculator signatureCalculator;
    std::string endpoint;
    SignatureCalculator::FormParams formParams;
    const RetryPolicyType* retryPolicy;
    std::atomic<std::int64_t> correction{0};

    Core(std::shared_ptr<RequestExecutor> executor, std::optional<ProxySettings> proxy,
         const OstrelAccountRequestSignerSettings& credentials, ClientExecutionContext ctx,
         const RetryPolicyType& policy)
        : requestExecutor(std::move(executor)),
          proxySettings(std::move(proxy)),
          context(ctx),
          log(base::log::getLogger("OAuthOstrelTokenRequester")),
          signatureCalculator(credentials.ostrelAccessKeyId, credentials.ostrelAccessKeySecret),
          endpoint(credentials.ostrelTokenEndpointUrl.value_or(DefaultEndpoint)),
          retryPolicy(&policy) {}

    std::int64_t nowMillis() const {
        return duration_cast<milliseconds>(context.clock().wallNow().time_since_epoch()).count() + correction.load();
    }

    base::runtime::Future<Response> send(bool allowSkewFix) {
        auto timestamp = nowMillis() / 1000;
        HttpRequest request;
        request.method = "POST";
        request.uri = endpoint;
        request.headers.add("Authorization", "OAuth " + signatureCalculator.getSignature(
                                                            "POST", endpoint, formParams,
                                                            SignatureCalculator::generateNonce(), timestamp));
        request.entity = HttpEntity{"application/x-www-form-urlencoded; charset=UTF-8", formEncode(formParams)};
        auto sent = requestExecutor->execute(std::move(request), proxySettings);
        const std::string suffix = "/oauth2/token";
        if (!allowSkewFix || endpoint.size() < suffix.size() ||
            endpoint.compare(endpoint.size() - suffix.size(), suffix.size(), suffix) != 0) {
            return sent;
        }
        auto timestampUrl = endpoint.substr(0, endpoint.size() - suffix.size()) + "/timestamp";
        auto self = shared_from_this();
        return sent.flatMap(
            [self, timestampUrl](const Response& r) -> base::runtime::Future<Response> {
                if (r.status != 401) return base::runtime::Future<Response>::ready(r);
                // The body is read here: the first answer keeps it in memory for whoever reads it later.
                auto body = bodyText(r, MaxBodyText);
                auto first = r;
                first.entity.body = ResponseBody::strict(base::runtime::toChunk(body));
                if (!isClockSkew(r.status, body)) return base::runtime::Future<Response>::ready(first);
                HttpRequest get;
                get.uri = timestampUrl;
                return self->requestExecutor->execute(std::move(get), self->proxySettings)
                    .flatMap(
                        [self](const Response& t) {
                            if (t.status != 200) {
                                throw std::runtime_error("timestamp answer " + std::to_string(t.status));
                            }
                            auto server = base::json::readRecord<account::TimestampResponse>(bodyText(t, MaxBodyText))
                                              .timestampMillis();
                            auto local =
                                duration_cast<milliseconds>(self->context.clock().wallNow().time_since_epoch()).count();
                            self->correction.store(server - local);
                            return self->send(false);
                        },
                        self->context.executionContext())
                    .recover(
                        [first, self](std::exception_ptr e) {
                            if (self->log) {
                                self->log->warn("correcting clock skew, trouble getting timestamp: {}",
                                                base::runtime::failureText(e));
                            }
                            return first;
                        },
                        self->context.executionContext());
            },
            context.executionContext());
    }

    // One attempt: signed anew, sent, and its answer classified.
    Future<AccessTokenResponse> attemptOnce() {
        auto url = endpoint;
        auto path = pathOf(endpoint);
        return send(true).map(
            [url, path](const Response& r) {
                if (isSuccessOrInformational(r.status)) {
                    auto contentType = r.entity.contentType.value_or("");
                    if (contentType.find("json") == std::string::npos) {
                        r.entity.body->discard();
                        throw TokenAnswerFormatException("Unsupported Content-Type " + contentType +
                                                         ", supported: application/json");
                    }
                    return TokenAnswers::readAccessTokenResponse(base::runtime::toString(r.entity.body->readAll()));
                }
                auto tail = " for request to " + url + " " + path + "\n\tServer response: " + bodyText(r, MaxBodyText);
                if (HttpUtils::isRetriable(r.status)) {
                    throw HttpUtils::RetriableErrorResponseException("Retriable response status " +
                                                                     statusText(r.status) + tail);
                }
                throw HttpStatusException(r.status, "Unexpected response status " + statusText(r.status) + tail);
            },
            context.executionContext());
    }
};

OAuthOstrelTokenRequester::OAuthOstrelTokenRequester(std::shared_ptr<RequestExecutor> requestExecutor,
                                                     std::optional<ProxySettings> proxySettings,
                                                     const OstrelAccountRequestSignerSettings& credentials,
                                                     std::optional<std::string> expiration,
                                                     ClientExecutionContext context, const RetryPolicyType& retryPolicy)
    : core_(std::make_shared<Core>(std::move(requestExecutor), std::move(proxySettings), credentials, context,
                                   retryPolicy)) {
    core_->formParams.emplace_back("grant_type", "client_credentials");
    core_->formParams.emplace_back("expires_in", expiration.value_or(DefaultExpirationInSeconds));
    if (credentials.ostrelTokenScope) core_->formParams.emplace_back("scope", *credentials.ostrelTokenScope);
}

const std::string& OAuthOstrelTokenRequester::endpoint() const {
    return core_->endpoint;
}
const SignatureCalculator::FormParams& OAuthOstrelTokenRequester::formParams() const {
    return core_->formParams;
}
std::int64_t OAuthOstrelTokenRequester::clockCorrectionMillis() const {
    return core_->correction.load();
}

Future<AccessTokenResponse> OAuthOstrelTokenRequester::requestAuthToken() {
    auto& ctx = core_->context;
    // Bounded by the retry policy's deadline: an endpoint that keeps answering 503 ends the request in time.
    auto deadline = ctx.clock().now() + RetryPolicyType::retriesDeadline(*core_->retryPolicy).toChrono();
    auto strategy = RetryStrategy::softTimeout(
        deadline, ctx.runtime().sharedClock(),
        RetryStrategy::stickyCeiling(
            FiniteDuration::seconds(PauseCeiling.count()),
            RetryStrategy::adaptiveExponential(FiniteDuration::millis(InitialPause.count()), 2.0)));
    auto core = core_;
    return Retrier::withExplicitRetryCondition<AccessTokenResponse>(
        strategy, std::nullopt, [core](int) { return core->attemptOnce(); },
        Retrier::failedWithRetriableHttpException<AccessTokenResponse>(), ctx.executionContext(), ctx.scheduler(),
        core_->log, RetryContext{"refresh Ostrel Token", true});
}

}  // namespace ostrel::platform::data::client
