#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "account/auth/OAuth1Signer.h"

namespace ostrel::platform::data::client {

// The OAuth 1.0 signature of the data client's token requests: the sign-in client's signature calculator with
// this client's percent-encoding ("*" kept, "~" encoded) and header form (only the signature and the nonce
// encoded, no realm, ", " between the parameters).
class SignatureCalculator {
public:
    static constexpr const char* oAuthVersion = "1.0";
    static constexpr std::size_t nonceLength = 6;

    SignatureCalculator(std::string consumerKey, std::string consumerSecret);

    using FormParams = std::vector<std::pair<std::string, std::string>>;

    // The header parameter text (the Authorization value after "OAuth ").
    std::string getSignature(const std::string& httpMethod, const std::string& url, const FormParams& formParams,
                             const std::string& nonce, std::int64_t timestamp) const;
    std::string calculateSignature(const std::string& httpMethod, const std::string& baseURL, const std::string& nonce,
                                   std::int64_t oauthTimestamp, const FormParams& formParams) const;

    static std::string urlEncode(std::string_view text);
    static std::string generateNonce();

private:
    std::string consumerKey_;
    account::SignatureCalculator calculator_;
};

}  // namespace ostrel::platform::data::client
