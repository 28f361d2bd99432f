/*
 * Checks that values registered as secrets are replaced by "****" in plain text, in log lines and
 * in credentials the HTTP client has sent. The set of known secrets outlives a single test, so the
 * fixture clears it before and after each one. The HTTP test registers nothing itself: it sends
 * requests to a fake server that echoes the credentials, then redacts the answer.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>
#include <string>

#include "base/http/HttpClient.h"
#include "base/log/Log.h"
#include "base/log/Secrets.h"
#include "support/FakePlatform.h"

namespace {

struct SecretsTest : ::testing::Test {
    void SetUp() override { base::log::clearSecrets(); }
    void TearDown() override { base::log::clearSecrets(); }
};

TEST_F(SecretsTest, KnownSecretsAreMaskedWhereverTheyAppear) {
    EXPECT_EQ(base::log::redactSecrets("nothing known yet: abcdefgh"), "nothing known yet: abcdefgh");
    base::log::addSecret("abcdefgh");
    base::log::addSecret("abcdefgh-longer");
    base::log::addSecret("short");  // below the minimum length: ordinary words stay readable
    // Adding a known value a second time must not change how it is masked.
    base::log::addSecret("abcdefgh");
    struct Case {
        std::string text;
        std::string shown;
    };
    // The longer secret must win where both match: masking "abcdefgh" first would leave
    // "****-longer". Two secrets side by side give two masks, hence eight stars. "abcdefg" is one
    // character short of a secret and stays.
    for (const auto& c : std::vector<Case>{
             {"Bearer abcdefgh", "Bearer ****"},
             {"{\"Authorization\":\"Bearer abcdefgh-longer\"}", "{\"Authorization\":\"Bearer ****\"}"},
             {"abcdefghabcdefgh and abcdefgh", "******** and ****"},
             {"a short text", "a short text"},
             {"abcdefg", "abcdefg"},
         }) {
        EXPECT_EQ(base::log::redactSecrets(c.text), c.shown) << c.text;
    }
}

TEST_F(SecretsTest, TheOldestLeaveBeyondTheBound) {
    // The loop runs to MAX_SECRETS inclusive and so adds one value too many for the bound. Only
    // the first, secret-0, is dropped, and secret-1 is still masked.
    for (std::size_t i = 0; i <= base::log::MAX_SECRETS; ++i) base::log::addSecret("secret-" + std::to_string(i));
    EXPECT_EQ(base::log::redactSecrets("secret-0."), "secret-0.");
    EXPECT_EQ(base::log::redactSecrets("secret-1."), "****.");
}

TEST_F(SecretsTest, LogLinesShowThemMasked) {
    std::ostringstream out;
    base::log::setSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(out));
    base::log::setRootLevel(spdlog::level::debug);
    base::log::addSecret("echoed-token-value");
    base::log::getLogger("Echo")->error("server said: {}", "{\"auth\":\"Bearer echoed-token-value\"}");
    // The sink refers to the local stream and the fixture only clears secrets, so level and sink
    // are reset here, before the stream goes out of scope.
    base::log::setRootLevel(spdlog::level::off);
    base::log::setSink(nullptr);
    EXPECT_NE(out.str().find("server said: {\"auth\":\"Bearer ****\"}"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("echoed-token-value"), std::string::npos);
}

// What a request carries as credentials becomes known before it is sent, so an answer that echoes it shows masked.
TEST_F(SecretsTest, TheHttpClientMakesTheCredentialsItSendsKnown) {
    support::FakePlatform platform;
    // The handler sends both credential headers back in the body with status 500, like a server
    // that quotes the request in its error.
    platform.on("GET", "/echo", [](const support::RecordedRequest& request) {
        return support::Reply::text(
            request.header("Authorization").value_or("") + "|" + request.header("Cookie").value_or(""), 500);
    });
    for (const std::string authorization :
         {"Bearer token-abc-123", "OAuth oauth_consumer_key=\"key\", oauth_signature=\"c2lnbmF0dXJl%2B%2F%3D\""}) {
        base::http::Request request;
        request.url = platform.url() + "/echo";
        request.headers.add("Authorization", authorization);
        request.headers.add("Cookie", "session=cookie-value-1");
        auto response = base::http::HttpClient().execute(request);
        ASSERT_EQ(response.status, 500);
        const std::string shown = base::log::redactSecrets(response.body);
        // Fragments are searched rather than whole headers, so a partly masked credential fails
        // too.
        for (const char* piece : {"token-abc-123", "c2lnbmF0dXJl", "cookie-value-1"}) {
            EXPECT_EQ(shown.find(piece), std::string::npos) << shown;
        }
    }
    // The parts of a credential show masked on their own as well: the token, the signature sent and decoded.
    EXPECT_EQ(base::log::redactSecrets("token-abc-123 c2lnbmF0dXJl%2B%2F%3D c2lnbmF0dXJl+/="), "**** **** ****");
}

}  // namespace
