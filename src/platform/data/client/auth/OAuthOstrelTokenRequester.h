#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data/client/auth/OstrelTokenProvider.h"
#include "platform/data/client/auth/ostrelaccount/SignatureCalculator.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/RequestExecutor.h"
#include "platform/data/client/model/RetryPolicyType.h"

namespace ostrel::platform::data::client {

// Obtains one bearer token from the account service with a client-credentials request signed with OAuth 1.0,
// retried while the failures are retriable and within the retry policy's deadline. A 401 that reports clock
// skew is corrected once from the service's time, and the correction holds for later requests.
class OAuthOstrelTokenRequester final : public TokenRequester {
public:
    static constexpr const char* DefaultEndpoint = "https://account.api.ostrel.com/oauth2/token";
    static constexpr const char* DefaultExpirationInSeconds = "86400";
    // Pauses between attempts: 5 ms doubling, at most 30 s.
    static constexpr std::chrono::milliseconds InitialPause{5};
    static constexpr std::chrono::seconds PauseCeiling{30};
    // The longest answer text kept for a failure message.
    static constexpr std::size_t MaxBodyText = 64 * 1024;

    OAuthOstrelTokenRequester(std::shared_ptr<RequestExecutor> requestExecutor,
                              std::optional<ProxySettings> proxySettings,
                              const OstrelAccountRequestSignerSettings& credentials,
                              std::optional<std::string> expiration, ClientExecutionContext context,
                              const RetryPolicyType& retryPolicy = RetryPolicyType::NormalRetryType);

    Future<AccessTokenResponse> requestAuthToken() override;

    const std::string& endpoint() const;
    const SignatureCalculator::FormParams& formParams() const;
    // How far the local wall clock is behind the account service, in milliseconds.
    std::int64_t clockCorrectionMillis() const;

private:
    // Everything an attempt in flight needs: shared with it, so that it never outlives what it uses.
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace ostrel::platform::data::client
