/*
 * Signs token requests with OAuth 1.0 and HMAC-SHA256 and writes the header parameters. The
 * signature comes from the account library's calculator, which is given this class's
 * percent-encoding, so the signed text and the header use the same rules. A caller needs one nonce
 * and one timestamp per signature, and both go into the signed data as well as the header.
 */
#include "platform/data/client/auth/ostrelaccount/SignatureCalculator.h"

#include <array>

#include "base/crypto/SecureRandom.h"
#include "base/text/PercentEncoding.h"

namespace ostrel::platform::data::client {

namespace {
account::SignatureOptions options() {
    account::SignatureOptions o;
    o.percentEncode = &SignatureCalculator::urlEncode;
    o.normalizeBaseUrl = &account::SignatureCalculator::normalizeBaseURL;
    o.version = SignatureCalculator::oAuthVersion;
    return o;
}
}  // namespace

// The key is copied for the header before it is moved into the calculator; this depends on
// consumerKey_ being declared ahead of calculator_.
SignatureCalculator::SignatureCalculator(std::string consumerKey, std::string consumerSecret)
    : consumerKey_(consumerKey), calculator_(std::move(consumerKey), std::move(consumerSecret), options()) {}

std::string SignatureCalculator::urlEncode(std::string_view text) {
    return base::text::percentEncode(text, "-_.*");
}

// Six random bytes make eight base64 characters, cut to the first six, which carry 36 random bits.
std::string SignatureCalculator::generateNonce() {
    std::array<unsigned char, nonceLength> bytes{};
    base::crypto::randomBytes(bytes);
    return account::base64Encode(bytes, true, false).substr(0, nonceLength);
}

std::string SignatureCalculator::calculateSignature(const std::string& httpMethod, const std::string& baseURL,
                                                    const std::string& nonce, std::int64_t oauthTimestamp,
                                                    const FormParams& formParams) const {
    account::FormParams params;
    // Values are grouped by name and keep their order within it: a=1, b=2, a=3 becomes a: [1, 3]
    // and b: [2].
    for (const auto& [k, v] : formParams) params[k].push_back(v);
    // The calculator takes the timestamp before the nonce, the reverse of this method's own
    // parameters.
    return calculator_.calculateSignature(httpMethod, baseURL, oauthTimestamp, nonce,
                                          account::SignatureMethod::HMACSHA256, std::string(oAuthVersion), &params,
                                          nullptr);
}

std::string SignatureCalculator::getSignature(const std::string& httpMethod, const std::string& url,
                                              const FormParams& formParams, const std::string& nonce,
                                              std::int64_t timestamp) const {
    auto signature = calculateSignature(httpMethod, url, nonce, timestamp, formParams);
    // Base64 text can hold "+", "/" and "=", so the signature is encoded before it goes between
    // the quotes. The consumer key is written as given.
    return "oauth_consumer_key=\"" + consumerKey_ + "\", oauth_signature_method=\"HMAC-SHA256\", oauth_signature=\"" +
           urlEncode(signature) + "\", oauth_timestamp=\"" + std::to_string(timestamp) + "\", oauth_nonce=\"" +
           urlEncode(nonce) + "\", oauth_version=\"" + oAuthVersion + "\"";
}

}  // namespace ostrel::platform::data::client
