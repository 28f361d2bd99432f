/*
 * Signs HTTP requests with an OAuth 1.0 Authorization header. OAuth1Signer takes the time, draws a
 * nonce and splits the query off the URL; a SignatureCalculator made for that call then builds the
 * signature base string, signs it by HMAC or ECDSA and writes the header. The nonce, timestamp,
 * method and version must be the same in the signature and in the header, or the receiver cannot
 * recompute it. Failures in signing surface as InvalidArgumentException, with other standard
 * exceptions nested inside.
 */
#include "account/auth/OAuth1Signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/x509.h>

#include <algorithm>

#include "account/util/SettableSystemClock.h"
#include "base/crypto/SecureRandom.h"
#include "base/log/Log.h"
#include "base/text/Base64.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"

namespace ostrel::account {

namespace {
const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("SignatureCalculator");
    return instance;
}

// Fills in unset functions once, so that the members can call options_.percentEncode and
// options_.normalizeBaseUrl without testing them.
SignatureOptions withDefaults(SignatureOptions options) {
    if (!options.percentEncode) options.percentEncode = &SignatureCalculator::urlEncode;
    if (!options.normalizeBaseUrl) options.normalizeBaseUrl = &SignatureCalculator::normalizeBaseURL;
    return options;
}

// Refuses a malformed escape instead of passing it through, since a guessed value would be signed
// and could differ from what the receiver decodes.
std::string formDecode(std::string_view s) {
    auto decoded = base::text::percentDecodeStrict(s, true);
    if (!decoded) throw InvalidArgumentException("malformed percent escape in query: " + std::string(s));
    return *decoded;
}
}  // namespace

// Used for the text of error messages here; the name sent in the header comes from enumText
// instead.
const char* algorithm(SignatureMethod method) {
    switch (method) {
        case SignatureMethod::HMACSHA1:
            return "HmacSHA1";
        case SignatureMethod::HMACSHA256:
            return "HmacSHA256";
        case SignatureMethod::ES512:
            return "SHA512withECDSA";
    }
    // Reached only with a value that is none of the enumerators.
    return "";
}

std::string base64Encode(std::span<const unsigned char> bytes, bool urlSafe, bool pad) {
    return base::text::base64Encode(
        {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
        urlSafe ? base::text::Base64Alphabet::URL_SAFE : base::text::Base64Alphabet::STANDARD, pad);
}

std::vector<unsigned char> base64Decode(std::string_view text) {
    // Keys come from files and settings: line breaks are passed over and the fill is not checked.
    constexpr base::text::Base64Rules rules{.fill = base::text::Base64Fill::IGNORED, .lineBreaks = true};
    try {
        return base::text::base64Decode<std::vector<unsigned char>>(text, rules);
    } catch (const base::text::Base64Exception& e) {
        using Kind = base::text::Base64Exception::Kind;
        // Translates the decoder's failure into this namespace's exception type, so callers need
        // to know only one.
        switch (e.kind()) {
            case Kind::CHARACTER_AFTER_FILL:
                throw InvalidArgumentException("Illegal base64 character after padding");
            case Kind::INCOMPLETE_UNIT:
                throw InvalidArgumentException("Truncated base64 text");
            default:
                throw InvalidArgumentException("Illegal base64 character");
        }
    }
}

// ---- SignatureCalculator -------------------------------------------------------------------------------------------

SignatureCalculator::SignatureCalculator(std::string consumerKey, std::string consumerSecret, SignatureOptions options)
    : consumerKey_(std::move(consumerKey)),
      consumerSecret_(std::move(consumerSecret)),
      options_(withDefaults(std::move(options))) {}

// Encodes before storing, because OAuth sorts parameters by their encoded form; sorting the raw
// text could give another order and so another signature.
SignatureCalculator::OAuthParameterSet& SignatureCalculator::OAuthParameterSet::add(std::string_view key,
                                                                                    std::string_view value) {
    allParameters_.push_back({options_.percentEncode(key), options_.percentEncode(value)});
    return *this;
}

std::string SignatureCalculator::OAuthParameterSet::sortAndConcat() const {
    // Sorts a copy, which leaves the set in the order of adding. Repeated names all stay: adding
    // b=2 and then a=1 gives "a=1&b=2".
    std::vector<Parameter> sorted = allParameters_;
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (const auto& p : sorted) {
        // The text is empty only before the first parameter, as each one adds at least "=", so
        // this never drops a separator.
        if (!out.empty()) out += '&';
        out += p.key + "=" + p.value;
    }
    return out;
}

std::string SignatureCalculator::normalizeBaseURL(std::string_view url) {
    std::string u(url);
    if (u.rfind("http:", 0) == 0) {
        auto at = u.find(":80/", 4);
        if (at != std::string::npos) u.erase(at, 3);
    } else if (u.rfind("https:", 0) == 0) {
        auto at = u.find(":443/", 5);
        if (at != std::string::npos) u.erase(at, 4);
    }
    return u;
}

std::string SignatureCalculator::urlEncode(std::string_view text) {
    return base::text::percentEncode(text);
}

// Joins the upper-case method, the encoded URL and the encoded parameter string with "&". The URL
// is expected without its query, whose parameters come separately. Signer and receiver must arrive
// at the same text byte for byte.
std::string SignatureCalculator::computeSignatureBaseString(const std::string& method, const std::string& baseUrl,
                                                            std::int64_t timestamp, const std::string& nonce,
                                                            SignatureMethod signatureMethod,
                                                            const std::optional<std::string>& version,
                                                            const FormParams* formParams,
                                                            const FormParams* queryParams) const {
    OAuthParameterSet set(options_);
    set.add("oauth_consumer_key", consumerKey_)
        .add("oauth_nonce", nonce)
        .add("oauth_signature_method", base::text::enumText(signatureMethod))
        .add("oauth_timestamp", std::to_string(timestamp));
    // Without a version the parameter is left out altogether, not signed as empty.
    if (version) set.add("oauth_version", *version);
    // Form and query parameters go into one set and are sorted together with the oauth_ ones.
    // Either pointer may be null; a name with two values gives two entries, and one with an empty
    // list gives none.
    for (const FormParams* params : {formParams, queryParams}) {
        if (!params) continue;
        for (const auto& [name, values] : *params) {
            for (const auto& value : values) set.add(name, value);
        }
    }
    // Parameters are encoded a second time here, as OAuth demands: a space in a value, stored as
    // %20 by add, appears as %2520 in the base string.
    std::string base = base::text::toUpper(method) + "&" + options_.percentEncode(options_.normalizeBaseUrl(baseUrl)) +
                       "&" + options_.percentEncode(set.sortAndConcat());
    logger()->debug("signatureBaseString={}", base);
    return base;
}

std::string SignatureCalculator::calculateSignature(const std::string& method, const std::string& baseUrl,
                                                    std::int64_t timestamp, const std::string& nonce,
                                                    SignatureMethod signatureMethod,
                                                    const std::optional<std::string>& version,
                                                    const FormParams* formParams, const FormParams* queryParams) const {
    std::string base = computeSignatureBaseString(method, baseUrl, timestamp, nonce, signatureMethod, version,
                                                  formParams, queryParams);
    return generateSignature(base, consumerSecret_, signatureMethod, options_);
}

// For ES512 the secret is the private key itself. For HMAC the key is the encoded secret followed
// by "&"; OAuth puts a token secret after that sign, and here it is empty, so the secret "a/b"
// gives the key "a%2Fb&".
std::string SignatureCalculator::generateSignature(const std::string& baseString, const std::string& consumerSecret,
                                                   SignatureMethod method, const SignatureOptions& options) {
    try {
        if (method == SignatureMethod::ES512) return computeECDSASignature(baseString, consumerSecret);
        // The options come straight from the caller of this static method and may not have been
        // through withDefaults.
        auto encode = options.percentEncode ? options.percentEncode : &SignatureCalculator::urlEncode;
        return computeHMACSignature(baseString, encode(consumerSecret) + "&", method);
    } catch (const InvalidArgumentException&) {
        // Already the type callers expect, so it passes unwrapped; other exceptions are nested
        // below to keep their cause.
        throw;
    } catch (const std::exception& e) {
        std::throw_with_nested(InvalidArgumentException(textOf(e)));
    }
}

std::string SignatureCalculator::computeHMACSignature(const std::string& baseString, const std::string& key,
                                                      SignatureMethod method) {
    // Anything but HMACSHA1 is computed with SHA-256; generateSignature has already sent ES512
    // elsewhere.
    const EVP_MD* md = method == SignatureMethod::HMACSHA1 ? EVP_sha1() : EVP_sha256();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(baseString.data()),
              baseString.size(), out, &length)) {
        throw InvalidArgumentException(std::string("HMAC not available: ") + algorithm(method));
    }
    // Only the bytes written are encoded, 20 for SHA-1 or 32 for SHA-256, not the whole buffer.
    return base64Encode({out, length});
}

// Expects the secret as Base64 of a PKCS#8 DER key and returns the Base64 of the DER-encoded
// signature. The OpenSSL objects are raw pointers, so each must be freed on every way out.
std::string SignatureCalculator::computeECDSASignature(const std::string& baseString,
                                                       const std::string& consumerSecret) {
    std::vector<unsigned char> der;
    try {
        der = base64Decode(consumerSecret);
    } catch (const std::exception&) {
        std::throw_with_nested(InvalidArgumentException("the ES512 consumer secret is not Base64"));
    }
    // The parser advances the pointer it is given, so it gets a copy rather than the vector's own
    // start.
    const unsigned char* p = der.data();
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
    EVP_PKEY* key = info ? EVP_PKCS82PKEY(info) : nullptr;
    // The key no longer depends on the parsed structure, which can go at once; both free functions
    // used before the throw accept null.
    PKCS8_PRIV_KEY_INFO_free(info);
    if (!key || EVP_PKEY_base_id(key) != EVP_PKEY_EC) {
        EVP_PKEY_free(key);
        throw InvalidArgumentException("the ES512 consumer secret is not a PKCS#8 elliptic-curve private key");
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t length = 0;
    std::vector<unsigned char> signature;
    // The first EVP_DigestSign has no output buffer and only reports the largest size the
    // signature can have.
    bool ok = EVP_DigestSignInit(ctx, nullptr, EVP_sha512(), nullptr, key) == 1 &&
              EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(baseString.data()),
                             baseString.size()) == 1;
    if (ok) {
        signature.resize(length);
        ok = EVP_DigestSign(ctx, signature.data(), &length, reinterpret_cast<const unsigned char*>(baseString.data()),
                            baseString.size()) == 1;
        // A DER signature varies in length, so the buffer is cut to the size really written;
        // leftover bytes would corrupt the encoded text.
        signature.resize(length);
    }
    // Freed before the result is tested, so that a failed signing releases them too.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    if (!ok) throw InvalidArgumentException("ECDSA signing failed");
    return base64Encode(signature);
}

// The arguments must be the ones the signature was computed with. The signature is encoded again
// because Base64 can hold "+", "/" and "=".
std::string SignatureCalculator::constructAuthHeader(const std::string& signature, const std::string& nonce,
                                                     std::int64_t timestamp, SignatureMethod signatureMethod) const {
    return "OAuth oauth_consumer_key=\"" + options_.percentEncode(consumerKey_) + "\", oauth_signature_method=\"" +
           std::string(base::text::enumText(signatureMethod)) + "\", oauth_signature=\"" +
           options_.percentEncode(signature) + "\", oauth_timestamp=\"" + std::to_string(timestamp) +
           "\", oauth_nonce=\"" + options_.percentEncode(nonce) + "\", oauth_version=\"" + options_.version + "\"";
}

// ---- OAuth1Signer --------------------------------------------------------------------------------------------------

OAuth1Signer::OAuth1Signer(std::shared_ptr<const base::runtime::Clock> clock, std::string consumerKey,
                           std::string consumerSecret, SignatureMethod signatureMethod, SignatureOptions options)
    : clock_(std::move(clock)),
      consumerKey_(std::move(consumerKey)),
      consumerSecret_(std::move(consumerSecret)),
      signatureMethod_(signatureMethod),
      options_(withDefaults(std::move(options))) {
    // Refused here, so that signing can read the clock without a null test.
    if (!clock_) throw NullValueException("clock is required");
}

// Method and URL must be final by now, because the signature covers both. Form parameters, which
// may be null, enter the signature only; the body is not touched.
void OAuth1Signer::authorize(base::http::Request& request, const FormParams* formParams) const {
    request.headers.set("Authorization", getAuthorizationHeaderValue(request.method, request.url, formParams));
}

std::string OAuth1Signer::getAuthorizationHeaderValue(const std::string& method, const std::string& url,
                                                      const FormParams* formParams) const {
    try {
        // OAuth counts in whole seconds: 1700000000999 milliseconds become 1700000000.
        std::int64_t timestamp = toMillis(clock_->wallNow()) / 1000;
        unsigned char random[6];
        base::crypto::randomBytes(random);
        // Six bytes encode to eight characters without fill, of which the first six are kept. A
        // fresh nonce per call tells apart requests signed within the same second.
        std::string nonce = base64Encode(random, true, false).substr(0, 6);
        std::string baseUrl = url;
        FormParams query;
        bool hasQuery = false;
        // The query leaves the base URL and is signed as parameters instead. With no "?" the
        // calculator gets a null pointer for it.
        if (auto q = url.find('?'); q != std::string::npos) {
            baseUrl = url.substr(0, q);
            query = getQueryParams(std::string_view(url).substr(q + 1));
            hasQuery = true;
        }
        SignatureCalculator calculator(consumerKey_, consumerSecret_, options_);
        std::string signature =
            calculator.calculateSignature(method, baseUrl, timestamp, nonce, signatureMethod_, options_.version,
                                          formParams, hasQuery ? &query : nullptr);
        return calculator.constructAuthHeader(signature, nonce, timestamp, signatureMethod_);
    } catch (const InvalidArgumentException&) {
        throw;
    } catch (const std::exception& e) {
        std::throw_with_nested(InvalidArgumentException(textOf(e)));
    }
}

// Splits before decoding, so an escaped "&" or "=" stays inside its name or value. "a=1&b&a=2&&"
// gives a the values 1 and 2 in that order and b one empty value; the empty pieces at the end are
// dropped, so an empty query gives no parameters.
FormParams OAuth1Signer::getQueryParams(std::string_view query) {
    FormParams params;
    std::vector<std::string_view> pairs;
    std::size_t start = 0;
    for (;;) {
        auto amp = query.find('&', start);
        pairs.push_back(query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    while (!pairs.empty() && pairs.back().empty()) pairs.pop_back();
    for (auto pair : pairs) {
        // Only the first "=" separates, so "a=b=c" has the value "b=c". Without one the whole
        // piece is the name.
        auto eq = pair.find('=');
        std::string name = formDecode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? "" : formDecode(pair.substr(eq + 1));
        params[name].push_back(value);
    }
    return params;
}

}  // namespace ostrel::account
