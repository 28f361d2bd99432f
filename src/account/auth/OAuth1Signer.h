#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "account/client/HttpRequestAuthorizer.h"
#include "account/util/Exceptions.h"
#include "base/runtime/Clock.h"
#include "base/text/EnumText.h"

namespace ostrel::account {

// Its text is the value sent as "oauth_signature_method" ("HMAC-SHA256").
enum class SignatureMethod { HMACSHA1, HMACSHA256, ES512 };
BOOST_DESCRIBE_ENUM(SignatureMethod, HMACSHA1, HMACSHA256, ES512)
constexpr auto enumWireTexts(SignatureMethod) {
    using M = SignatureMethod;
    return base::text::wireTexts<M>({{M::HMACSHA1, "HMAC-SHA1"}, {M::HMACSHA256, "HMAC-SHA256"}});
}
// The name of the primitive ("HmacSHA256").
const char* algorithm(SignatureMethod method);

// The rules a signer applies that its users may choose: the token requests keep the defaults; other clients give
// their own percent-encoding and base-URL normalisation.
struct SignatureOptions {
    std::function<std::string(std::string_view)> percentEncode;     // default: SignatureCalculator::urlEncode
    std::function<std::string(std::string_view)> normalizeBaseUrl;  // default: SignatureCalculator::normalizeBaseURL
    std::string version = "1.0";
};

// Computes the OAuth 1.0 signature base string, the signature and the header text.
class SignatureCalculator {
public:
    struct Parameter {
        std::string key;
        std::string value;
        bool operator<(const Parameter& o) const { return key != o.key ? key < o.key : value < o.value; }
    };
    class OAuthParameterSet {
    public:
        explicit OAuthParameterSet(const SignatureOptions& options) : options_(options) {}
        OAuthParameterSet& add(std::string_view key, std::string_view value);
        std::string sortAndConcat() const;

    private:
        const SignatureOptions& options_;
        std::vector<Parameter> allParameters_;
    };

    SignatureCalculator(std::string consumerKey, std::string consumerSecret, SignatureOptions options = {});

    std::string calculateSignature(const std::string& method, const std::string& baseUrl, std::int64_t timestamp,
                                   const std::string& nonce, SignatureMethod signatureMethod,
                                   const std::optional<std::string>& version, const FormParams* formParams,
                                   const FormParams* queryParams) const;
    std::string constructAuthHeader(const std::string& signature, const std::string& nonce, std::int64_t timestamp,
                                    SignatureMethod signatureMethod) const;

    std::string computeSignatureBaseString(const std::string& method, const std::string& baseUrl,
                                           std::int64_t timestamp, const std::string& nonce,
                                           SignatureMethod signatureMethod, const std::optional<std::string>& version,
                                           const FormParams* formParams, const FormParams* queryParams) const;

    static std::string normalizeBaseURL(std::string_view url);
    static std::string urlEncode(std::string_view text);
    // The signature of the base string in standard Base64.
    static std::string generateSignature(const std::string& baseString, const std::string& consumerSecret,
                                         SignatureMethod method, const SignatureOptions& options = {});
    // HMAC of the base string with the key as given (the key text, e.g. "secret&tokenSecret").
    static std::string computeHMACSignature(const std::string& baseString, const std::string& key,
                                            SignatureMethod method);
    static std::string computeECDSASignature(const std::string& baseString, const std::string& consumerSecret);

private:
    std::string consumerKey_;
    std::string consumerSecret_;
    SignatureOptions options_;
};

// Signs requests with OAuth 1.0 (two-legged: the access key id is the consumer key, the secret the consumer secret).
class OAuth1Signer : public HttpRequestAuthorizer {
public:
    // Requests are stamped with the clock's calendar time.
    OAuth1Signer(std::shared_ptr<const base::runtime::Clock> clock, std::string consumerKey, std::string consumerSecret,
                 SignatureMethod signatureMethod, SignatureOptions options = {});

    // Sets the Authorization header for the request's method and URL (its query included) and the form.
    void authorize(base::http::Request& request, const FormParams* formParams) const override;
    std::string getAuthorizationHeaderValue(const std::string& method, const std::string& url,
                                            const FormParams* formParams) const;

    static FormParams getQueryParams(std::string_view query);

    const std::string& getConsumerKey() const { return consumerKey_; }
    SignatureMethod getSignatureMethod() const { return signatureMethod_; }

private:
    std::shared_ptr<const base::runtime::Clock> clock_;
    std::string consumerKey_;
    std::string consumerSecret_;
    SignatureMethod signatureMethod_;
    SignatureOptions options_;
};

// Base64 in the standard alphabet with "=" fill, and in the URL-safe alphabet without fill.
std::string base64Encode(std::span<const unsigned char> bytes, bool urlSafe = false, bool pad = true);
// Decodes standard Base64; fails with InvalidArgumentException on other characters.
std::vector<unsigned char> base64Decode(std::string_view text);

}  // namespace ostrel::account
