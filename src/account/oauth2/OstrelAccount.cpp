#include "account/oauth2/OstrelAccount.h"

#include <boost/url.hpp>

#include "base/config/SettingsFile.h"
#include "base/fs/Utf8Path.h"
#include "base/log/Log.h"

namespace ostrel::account {

namespace {
const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("OstrelAccount");
    return instance;
}

void throwAccessTokenException(int status, std::optional<ErrorResponse> error) {
    throw AccessTokenException(status, std::move(error));
}

class RefreshingFresh : public Fresh {
public:
    explicit RefreshingFresh(std::shared_ptr<RefreshableResponseProvider> provider) : provider_(std::move(provider)) {}
    ~RefreshingFresh() override { provider_->shutdown(); }
    std::shared_ptr<const AccessTokenResponse> get() override {
        return std::dynamic_pointer_cast<const AccessTokenResponse>(provider_->getUnexpiredResponse());
    }
    void close() override { provider_->shutdown(); }

private:
    std::shared_ptr<RefreshableResponseProvider> provider_;
};
}  // namespace

std::shared_ptr<TokenEndpoint> OstrelAccount::getTokenEndpoint(std::shared_ptr<base::runtime::Clock> clock,
                                                               std::shared_ptr<base::http::Connection> connection,
                                                               const ClientAuthorizationRequestProvider& provider,
                                                               std::shared_ptr<const RetryPolicy> retryPolicy) {
    return std::make_shared<TokenEndpointImpl>(std::move(clock), std::move(connection), provider,
                                               std::move(retryPolicy));
}

std::shared_ptr<TokenEndpoint> OstrelAccount::getTokenEndpoint(std::shared_ptr<base::http::Connection> connection,
                                                               const ClientAuthorizationRequestProvider& provider,
                                                               std::shared_ptr<const RetryPolicy> retryPolicy) {
    return getTokenEndpoint(reuseClock(&provider), std::move(connection), provider, std::move(retryPolicy));
}

std::shared_ptr<TokenEndpoint> OstrelAccount::getTokenEndpoint(std::shared_ptr<base::http::Connection> connection,
                                                               const ClientAuthorizationRequestProvider& provider) {
    return getTokenEndpoint(std::move(connection), provider, std::make_shared<NoRetryPolicy>());
}

std::shared_ptr<base::runtime::Clock> OstrelAccount::reuseClock(const ClientAuthorizationRequestProvider* provider) {
    if (provider) {
        if (auto clock = provider->getClock()) return clock;
    }
    return std::make_shared<SettableSystemClock>();
}

std::shared_ptr<RefreshableResponseProvider> OstrelAccount::getRefreshableClientTokenProvider(
    std::shared_ptr<base::runtime::Clock> clock, std::shared_ptr<const TokenEndpoint> tokenEndpoint,
    AccessTokenRequestSupplier requestSupplier, std::shared_ptr<base::runtime::Scheduler> scheduler) {
    auto first = requestSupplier();
    auto initial = tokenEndpoint->requestToken(*first);
    if (!scheduler) scheduler = getScheduledExecutorServiceSize1(clock);
    auto refresher = [tokenEndpoint, requestSupplier](
                         const std::shared_ptr<const ExpiringResponse>&) -> std::shared_ptr<const ExpiringResponse> {
        try {
            auto request = requestSupplier();
            return tokenEndpoint->requestToken(*request);
        } catch (const AccessTokenException& e) {
            std::throw_with_nested(std::runtime_error("trouble refresh: " + textOf(e)));
        } catch (const RequestExecutionException& e) {
            std::throw_with_nested(std::runtime_error("trouble refresh: " + textOf(e)));
        } catch (const ResponseParsingException& e) {
            std::throw_with_nested(std::runtime_error("trouble refresh: " + textOf(e)));
        }
    };
    return RefreshableResponseProvider::create(std::move(clock), initial, refresher, std::move(scheduler));
}

// ---- TokenEndpointImpl ---------------------------------------------------------------------------------------------

OstrelAccount::TokenEndpointImpl::TokenEndpointImpl(std::shared_ptr<base::runtime::Clock> clock,
                                                    std::shared_ptr<base::http::Connection> connection,
                                                    const ClientAuthorizationRequestProvider& provider,
                                                    std::shared_ptr<const RetryPolicy> retryPolicy)
    : clock_(clock ? std::move(clock) : reuseClock(&provider)),
      url_(provider.getTokenEndpointUrl()),
      clientAuthorizer_(provider.getClientAuthorizer()),
      httpMethod_(provider.getHttpMethod()),
      scope_(provider.getScope()),
      client_(std::move(connection), retryPolicy ? std::move(retryPolicy) : std::make_shared<NoRetryPolicy>(), clock_) {
    requestTokenFromFile_ = url_ && url_->rfind("file://", 0) == 0;
    const std::string suffix = "/oauth2/token";
    auto settable = std::dynamic_pointer_cast<SettableSystemClock>(clock_);
    if (settable && url_ && url_->size() >= suffix.size() &&
        url_->compare(url_->size() - suffix.size(), suffix.size(), suffix) == 0) {
        currentTimeMillisSettable_ = true;
        settableClock_ = settable;
        timestampUrl_ = url_->substr(0, url_->size() - suffix.size()) + "/timestamp";
    }
}

std::int64_t OstrelAccount::TokenEndpointImpl::nowMillis() const {
    return toMillis(clock_->wallNow());
}

std::shared_ptr<const AccessTokenResponse> OstrelAccount::TokenEndpointImpl::requestToken(
    AccessTokenRequest& request) const {
    if (requestTokenFromFile_) return requestTokenFromFile();
    return requestTokenHttp(request, 1);
}

std::shared_ptr<const AccessTokenResponse> OstrelAccount::TokenEndpointImpl::requestTokenHttp(
    AccessTokenRequest& request, int fixBudget) const {
    if (scope_ && !request.getScope()) request.setScope(scope_);
    FormParams form = request.toFormParams();
    if (!clientAuthorizer_) throw NullValueException("clientAuthorizer");
    auto httpRequest = Client::newRequest(*clientAuthorizer_, std::string(base::text::enumName(httpMethod_)),
                                          url_.value_or(""), &form);
    if (auto id = request.getCorrelationId()) httpRequest.headers.add("X-Correlation-ID", *id);
    try {
        auto answer = client_.sendMessage<AccessTokenResponse>(httpRequest, throwAccessTokenException);
        answer.startTimeMilliseconds = nowMillis();
        return std::make_shared<const AccessTokenResponse>(std::move(answer));
    } catch (const AccessTokenException& e) {
        bool fixable = currentTimeMillisSettable_ && fixBudget >= 1 && e.getStatusCode() == 401 &&
                       e.getErrorResponse() && e.getErrorResponse()->errorCode == 401204;
        if (!fixable) throw;
        bool corrected = false;
        try {
            settableClock_->setCurrentTimeMillis(getServerTimestamp());
            corrected = true;
        } catch (const std::exception& trouble) {
            logger()->warn("correcting clock skew, trouble getting timestamp: {}", textOf(trouble));
        }
        if (!corrected) throw;  // the failure of the first attempt
        return requestTokenHttp(request, fixBudget - 1);
    }
}

std::int64_t OstrelAccount::TokenEndpointImpl::getServerTimestamp() const {
    auto httpRequest = Client::newRequest(noAuthorizer_, "GET", *timestampUrl_);
    return client_.sendMessage<TimestampResponse>(httpRequest, throwAccessTokenException).timestampMillis();
}

std::shared_ptr<const AccessTokenResponse> OstrelAccount::TokenEndpointImpl::requestTokenFromFile() const {
    std::string path;
    auto parsed = boost::urls::parse_uri(*url_);
    path = parsed ? std::string(parsed->path()) : url_->substr(7);
    std::string text;
    try {
        // Bounded like every settings file, and refused unread when it is no regular file.
        base::config::SettingsFileText read = base::config::readSettingsFile(base::fs::pathFromUtf8(path));
        if (!read.problem.empty()) throw IOException(path + " (" + read.problem + ")");
        text = std::move(read.text);
    } catch (const IOException& e) {
        std::throw_with_nested(RequestExecutionException(textOf(e)));
    }
    FileAccessTokenResponse response;
    try {
        response = base::json::readRecord<FileAccessTokenResponse>(text);
    } catch (const base::json::JsonRecordException& e) {
        std::throw_with_nested(ResponseParsingException("trouble deserializing json: " + textOf(e)));
    }
    response.startTimeMilliseconds = nowMillis();
    return std::make_shared<const FileAccessTokenResponse>(std::move(response));
}

std::unique_ptr<Fresh> OstrelAccount::TokenEndpointImpl::requestAutoRefreshingToken(
    AccessTokenRequestSupplier supplier) const {
    auto provider = getRefreshableClientTokenProvider(clock_, shared_from_this(), std::move(supplier));
    return std::make_unique<RefreshingFresh>(std::move(provider));
}

std::unique_ptr<Fresh> OstrelAccount::TokenEndpointImpl::requestAutoRefreshingToken(
    const AccessTokenRequest& request) const {
    auto expiresIn = request.getExpiresIn();
    auto scope = request.getScope();
    return requestAutoRefreshingToken([expiresIn, scope]() -> std::unique_ptr<AccessTokenRequest> {
        auto next = std::make_unique<ClientCredentialsGrantRequest>();
        next->setExpiresIn(expiresIn);
        next->setScope(scope);
        return next;
    });
}

}  // namespace ostrel::account
