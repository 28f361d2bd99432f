/*
 * Checks the steps of an OAuth 1.0 signature made with HMAC-SHA256: percent-encoding, normalising
 * the base URL, and the signature with the header text that carries it. Normalisation is called on
 * the account library's class, the rest on the client's.
 */
#include "platform/data/client/auth/ostrelaccount/SignatureCalculator.h"

#include <gtest/gtest.h>

#include <regex>

#include "account/auth/OAuth1Signer.h"

namespace ostrel::platform::data::client {
namespace {

// Stricter than form encoding in one place and looser in none: a space is %20, not +. The asterisk
// stays and the tilde is escaped. Text beyond ASCII is encoded byte by byte, so the two UTF-8
// bytes C3 A9 give %C3%A9.
TEST(SignatureCalculatorTest, EncodingRule) {
    struct Case {
        const char *text, *encoded;
    } cases[] = {{"a-b_c.d*e", "a-b_c.d*e"}, {"~", "%7E"}, {" ", "%20"}, {"+", "%2B"}, {"=", "%3D"},
                 {"\xC3\xA9", "%C3%A9"},     {"a/b:c", "a%2Fb%3Ac"}};
    for (auto& c : cases) EXPECT_EQ(SignatureCalculator::urlEncode(c.text), c.encoded) << c.text;
}

TEST(SignatureCalculatorTest, BaseUrlNormalisation) {
    struct Case {
        const char *url, *normalised;
    } cases[] = {
        {"http://h:80/oauth2/token", "http://h/oauth2/token"},
        {"https://h:443/oauth2/token", "https://h/oauth2/token"},
        {"https://h:8443/oauth2/token", "https://h:8443/oauth2/token"},
        {"https://h:443", "https://h:443"},
        {"HTTPS://h:443/x", "HTTPS://h:443/x"},
        {"http://h/a:80/b", "http://h/a/b"},
    };
    for (auto& c : cases) EXPECT_EQ(account::SignatureCalculator::normalizeBaseURL(c.url), c.normalised) << c.url;
}

TEST(SignatureCalculatorTest, SignaturesAndHeaderText) {
    SignatureCalculator calc("key+id", "secret");
    SignatureCalculator::FormParams ab{{"a", "1"}, {"b", "2"}}, ba{{"b", "2"}, {"a", "1"}};
    auto s1 = calc.calculateSignature("POST", "https://h/oauth2/token", "abcdef", 1700000000, ab);
    // Neither the order of the form parameters nor the case of the method changes the signature;
    // one changed nonce character does.
    EXPECT_EQ(s1, calc.calculateSignature("POST", "https://h/oauth2/token", "abcdef", 1700000000, ba));
    EXPECT_EQ(s1, calc.calculateSignature("post", "https://h/oauth2/token", "abcdef", 1700000000, ab));
    EXPECT_NE(s1, calc.calculateSignature("POST", "https://h/oauth2/token", "abcdeg", 1700000000, ab));
    // HMAC-SHA256 gives 32 bytes; Base64 turns them into 11 groups of 4 characters, the last
    // padded with one "=".
    EXPECT_EQ(s1.size(), 44u);
    EXPECT_EQ(s1.back(), '=');

    auto header = calc.getSignature("POST", "https://h/oauth2/token", ab, "abcdef", 1700000000);
    EXPECT_TRUE(std::regex_match(header, std::regex("oauth_consumer_key=\"key\\+id\", oauth_signature_method=\"HMAC-SHA256\", "
                                                    "oauth_signature=\"[A-Za-z0-9%.*_-]+\", oauth_timestamp=\"1700000000\", "
                                                    "oauth_nonce=\"abcdef\", oauth_version=\"1.0\"")))
        << header;
    // Base64 may contain +, / and =, so the header carries the signature percent-encoded.
    EXPECT_NE(header.find("oauth_signature=\"" + SignatureCalculator::urlEncode(s1) + "\""), std::string::npos);

    // Nonces vary from call to call, so a single sample would prove little about their alphabet.
    for (int i = 0; i < 50; ++i) {
        auto nonce = SignatureCalculator::generateNonce();
        EXPECT_TRUE(std::regex_match(nonce, std::regex("[A-Za-z0-9_-]{6}"))) << nonce;
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client
