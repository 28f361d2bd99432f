/*
 * Checks OAuth 1 request signing from its parts up to the finished Authorization header.
 * SignatureCalculator is tested first, on encoding, URL normalization, parameter order and the
 * base string built from them. OAuth1Signer is then tested on top, with a clock that stands still,
 * and its signature is recomputed from the timestamp and nonce read back from the header. ES512
 * signatures are verified with the public key instead, since they have no fixed text to compare
 * with.
 */
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <regex>
#include <set>
#include <utility>

#include "AccountTestUtil.h"
#include "account/auth/OAuth1Signer.h"

using namespace ostrel::account;

namespace {

// A clock standing at the given calendar time.
std::shared_ptr<base::runtime::ManualClock> clockAt(std::int64_t millis) {
    return std::make_shared<base::runtime::ManualClock>(base::runtime::WallTime(std::chrono::milliseconds(millis)));
}

base::http::Request requestTo(const std::string& method, const std::string& url) {
    base::http::Request request;
    request.method = method;
    request.url = url;
    return request;
}

// Collects each name="value" pair of the header, with values left percent-encoded. Keys are unique
// in the map, so a parameter sent twice would show once, and looking up an absent one with [] adds
// it as empty text.
std::map<std::string, std::string> headerParams(const std::string& header) {
    std::map<std::string, std::string> out;
    std::regex param("(\\w+)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), param); it != std::sregex_iterator(); ++it) {
        out[(*it)[1]] = (*it)[2];
    }
    return out;
}

TEST(OAuth1SignerTest, ReproducesTheRfc5849Example) {
    // The example of RFC 5849 section 1.2; its token takes part as an ordinary parameter here, and its token secret
    // goes into the HMAC key.
    SignatureCalculator calculator("dpf43f3p2l4k3l03", "kd24iq12o263ja94");
    FormParams form{{"oauth_token", {"nnpp935s01sl7vtp"}}};
    FormParams query = OAuth1Signer::getQueryParams("file=vacation.jpg&size=original");
    std::string base =
        calculator.computeSignatureBaseString("GET", "http://photos.example.net/photos", 1191242096, "kllo9940pd9333jh",
                                              SignatureMethod::HMACSHA1, "1.0", &form, &query);
    EXPECT_EQ(base,
              "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03"
              "%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096"
              "%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal");
    // The key joins both secrets with "&". It is passed in ready-made here, while OAuth1Signer,
    // which has no token secret, ends its key with the "&".
    EXPECT_EQ(
        SignatureCalculator::computeHMACSignature(base, "kd24iq12o263ja94&pfkkdhi9sl3r4s00", SignatureMethod::HMACSHA1),
        "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

TEST(OAuth1SignerTest, PercentEncoding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a b", "a%20b"},
        {"*", "%2A"},
        {"~", "~"},
        {"-._", "-._"},
        {"+", "%2B"},
        {"=&%", "%3D%26%25"},
        {"é", "%C3%A9"},
        {"/?", "%2F%3F"},
        {"AZaz09", "AZaz09"},
        {"", ""},
        {"\xE2\x82\xAC", "%E2%82%AC"},
    };
    for (const auto& c : cases) EXPECT_EQ(SignatureCalculator::urlEncode(c.in), c.out) << c.in;
}

TEST(OAuth1SignerTest, BaseUrlNormalization) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"http://h.example:80/oauth2/token", "http://h.example/oauth2/token"},
        {"https://h.example:443/oauth2/token", "https://h.example/oauth2/token"},
        {"https://h.example:8443/oauth2/token", "https://h.example:8443/oauth2/token"},
        {"HTTP://h.example:80/x", "HTTP://h.example:80/x"},
        {"http://h.example:80", "http://h.example:80"},
        {"https://h.example:443", "https://h.example:443"},
        {"http://H.Example:8080/p", "http://H.Example:8080/p"},
        {"ftp://h:80/x", "ftp://h:80/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(SignatureCalculator::normalizeBaseURL(c.in), c.out) << c.in;
}

TEST(OAuth1SignerTest, ParametersAreSortedByKeyThenValueAndEncodedTwice) {
    SignatureCalculator calculator("key", "secret");
    FormParams form{{"a", {"2"}}, {"sp ace", {"x y"}}};
    // The closing "&&" must add no empty parameter to the base string.
    FormParams query = OAuth1Signer::getQueryParams("b=2&a=1&a=0&&");
    std::string base = calculator.computeSignatureBaseString("post", "https://h/p", 5, "nonce1",
                                                             SignatureMethod::HMACSHA256, "1.0", &form, &query);
    // Query and form values merge into one sorted list, so "a" gives 0, 1, 2 although the 2 comes
    // from the form. "sp ace" becomes "sp%20ace" as a parameter and "sp%2520ace" when the whole
    // list is encoded again. The method is put in upper case.
    EXPECT_EQ(base,
              "POST&https%3A%2F%2Fh%2Fp&a%3D0%26a%3D1%26a%3D2%26b%3D2%26oauth_consumer_key%3Dkey%26oauth_nonce%3Dnonce1"
              "%26oauth_signature_method%3DHMAC-SHA256%26oauth_timestamp%3D5%26oauth_version%3D1.0"
              "%26sp%2520ace%3Dx%2520y");
}

TEST(OAuth1SignerTest, QueryParameters) {
    // "b" without "=" reads as empty text, "=v" gets an empty key, and the trailing "&" adds
    // nothing, which leaves four keys.
    auto q = OAuth1Signer::getQueryParams("a=1&a=2&b&c=x+y%21&=v&");
    EXPECT_EQ(q["a"], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(q["b"], (std::vector<std::string>{""}));
    EXPECT_EQ(q["c"], (std::vector<std::string>{"x y!"}));
    EXPECT_EQ(q[""], (std::vector<std::string>{"v"}));
    EXPECT_EQ(q.size(), 4u);
}

TEST(OAuth1SignerTest, HeaderCarriesTimestampNonceAndEncodedSignature) {
    // The clock's 999 milliseconds must be cut off, not rounded up, so the header shows
    // 1700000000.
    OAuth1Signer signer(clockAt(1700000000999), "my key", "my secret", SignatureMethod::HMACSHA256);
    auto request = requestTo("POST", "https://account.example/oauth2/token?x=1");
    // A value set beforehand must be replaced. A second Authorization header beside it would leave
    // the request ambiguous.
    request.headers.add("Authorization", "replaced");
    FormParams form{{"grant_type", {"client_credentials"}}};
    signer.authorize(request, &form);
    ASSERT_EQ(request.headers.getAll("Authorization").size(), 1u);
    const std::string h = *request.headers.get("Authorization");
    EXPECT_EQ(
        h.rfind("OAuth oauth_consumer_key=\"my%20key\", oauth_signature_method=\"HMAC-SHA256\", oauth_signature=\"", 0),
        0u)
        << h;
    EXPECT_TRUE(h.ends_with("\", oauth_version=\"1.0\"")) << h;
    auto p = headerParams(h);
    EXPECT_EQ(p["oauth_timestamp"], "1700000000");
    EXPECT_TRUE(std::regex_match(p["oauth_nonce"], std::regex("[A-Za-z0-9_-]{6}"))) << p["oauth_nonce"];
    EXPECT_EQ(p.size(), 6u);
    // The 32-byte HMAC gives 44 base64 characters ending in "=", so the raw signature holds at
    // least one of these characters and only a percent-encoded one passes.
    EXPECT_EQ(p["oauth_signature"].find_first_of("+/="), std::string::npos);

    // The same signature, recomputed: the key is the encoded secret and "&"; the query takes part.
    SignatureCalculator calculator("my key", "my secret");
    FormParams query{{"x", {"1"}}};
    std::string base =
        calculator.computeSignatureBaseString("POST", "https://account.example/oauth2/token", 1700000000,
                                              p["oauth_nonce"], SignatureMethod::HMACSHA256, "1.0", &form, &query);
    std::string expected = SignatureCalculator::computeHMACSignature(base, "my%20secret&", SignatureMethod::HMACSHA256);
    EXPECT_EQ(p["oauth_signature"], SignatureCalculator::urlEncode(expected));
}

TEST(OAuth1SignerTest, NoncesDiffer) {
    OAuth1Signer signer(clockAt(1000), "k", "s", SignatureMethod::HMACSHA1);
    std::set<std::string> nonces;
    for (int i = 0; i < 50; ++i)
        nonces.insert(headerParams(signer.getAuthorizationHeaderValue("GET", "http://h/", nullptr))["oauth_nonce"]);
    // The clock stands still, so the time cannot make the nonces differ. Six characters out of 64
    // allow about 69 billion values, so a repeat among 50 is very unlikely, and the bound still
    // tolerates a few.
    EXPECT_GT(nonces.size(), 45u);
}

// Makes a fresh P-521 private key and gives its PKCS#8 form in base64, the form in which ES512
// takes its secret. The key itself goes out through keyOut and belongs to the caller, who must
// free it with EVP_PKEY_free.
std::string newP521KeyPkcs8Base64(EVP_PKEY** keyOut) {
    EVP_PKEY* key = EVP_EC_gen("P-521");
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(key);
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer itself, which is why it is released with
    // OPENSSL_free once encoded.
    int length = i2d_PKCS8_PRIV_KEY_INFO(info, &der);
    std::string b64 = base64Encode({der, static_cast<std::size_t>(length)});
    OPENSSL_free(der);
    PKCS8_PRIV_KEY_INFO_free(info);
    *keyOut = key;
    return b64;
}

TEST(OAuth1SignerTest, Es512RoundTrip) {
    EVP_PKEY* key = nullptr;
    std::string secret = newP521KeyPkcs8Base64(&key);
    std::string base = "POST&https%3A%2F%2Fh%2Foauth2%2Ftoken&grant_type%3Dclient_credentials";
    std::string signature = SignatureCalculator::generateSignature(base, secret, SignatureMethod::ES512);
    auto der = base64Decode(signature);
    EXPECT_EQ(der.at(0), 0x30);  // a DER sequence of r and s
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, EVP_sha512(), nullptr, key), 1);
    // Verifies over the same base string with SHA-512. A result of 1 means a match; 0 and negative
    // values are failures, so the comparison must be with 1 exactly.
    EXPECT_EQ(
        EVP_DigestVerify(ctx, der.data(), der.size(), reinterpret_cast<const unsigned char*>(base.data()), base.size()),
        1);
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);

    OAuth1Signer signer(clockAt(1000), "k", secret, SignatureMethod::ES512);
    EXPECT_EQ(headerParams(signer.getAuthorizationHeaderValue("POST", "https://h/oauth2/token",
                                                              nullptr))["oauth_signature_method"],
              "ES512");
}

TEST(OAuth1SignerTest, Es512WithABadKeyIsAnInvalidArgument) {
    for (std::string secret : {"not base64 !", "aGVsbG8="}) {
        // The signer is built without looking at the key, and only authorize fails. The first
        // secret is not base64 at all; the second is well-formed base64 but not a PKCS#8 key, so
        // both stages of reading it are covered.
        OAuth1Signer signer(clockAt(1000), "k", secret, SignatureMethod::ES512);
        auto request = requestTo("POST", "https://h/oauth2/token");
        EXPECT_THROW(signer.authorize(request, nullptr), InvalidArgumentException) << secret;
    }
}

TEST(OAuth1SignerTest, SignatureMethodTexts) {
    EXPECT_EQ(base::text::enumText(SignatureMethod::HMACSHA1), "HMAC-SHA1");
    EXPECT_EQ(base::text::enumText(SignatureMethod::HMACSHA256), "HMAC-SHA256");
    EXPECT_EQ(base::text::enumText(SignatureMethod::ES512), "ES512");
    EXPECT_STREQ(algorithm(SignatureMethod::HMACSHA256), "HmacSHA256");
}

TEST(OAuth1SignerTest, Base64) {
    const unsigned char bytes[] = {0xfb, 0xff, 0xfe, 0x01};
    EXPECT_EQ(base64Encode(bytes), "+//+AQ==");
    // The same bytes in the URL alphabet, "-" and "_" for "+" and "/", and without the "==" fill.
    EXPECT_EQ(base64Encode(bytes, true, false), "-__-AQ");
    EXPECT_EQ(base64Decode("+//+AQ=="), std::vector<unsigned char>(bytes, bytes + 4));
    // Keys from files: line breaks are passed over and the fill is not counted.
    EXPECT_EQ(base64Decode("+//+\r\nAQ\n"), std::vector<unsigned char>(bytes, bytes + 4));
    EXPECT_EQ(base64Decode("+//+AQ==="), std::vector<unsigned char>(bytes, bytes + 4));
    const std::pair<const char*, const char*> refusals[] = {
        {"+//+A", "Truncated base64 text"},
        {"+/=/", "Illegal base64 character after padding"},
        {"-__-", "Illegal base64 character"},
    };
    // Five characters leave one over after a group of four, and its six bits cannot make a byte.
    // "-__-" is refused because decoding takes the standard alphabet only, although base64Encode
    // can write the other.
    for (const auto& [text, message] : refusals) {
        try {
            base64Decode(text);
            ADD_FAILURE() << text;
        } catch (const InvalidArgumentException& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

}  // namespace
