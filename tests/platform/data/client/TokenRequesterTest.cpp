/*
 * Drives the OAuth token requester against a scripted HTTP server and checks both the requests it
 * sends and the outcome it hands back. Each test scripts the replies, calls requestAuthToken and
 * passes the future to drive, which moves a manual clock so that pauses between attempts end
 * without real waiting. The recorded requests then show how the header was signed, how many
 * attempts were made and whether the service time was asked for. The fixture's server, clock and
 * runtime are shared by the requests within one test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "base/config/Config.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/auth/OAuthOstrelTokenRequester.h"
#include "platform/data/client/settings/DataClientReference.h"
#include "support/FakePlatform.h"

namespace ostrel::platform::data::client {
namespace {

using namespace std::chrono_literals;
using base::runtime::ManualClock;
using base::runtime::Runtime;
using base::runtime::RuntimeOptions;

const char* const TokenJson = R"({"access_token":"tok-1","token_type":"bearer","expires_in":3600})";

// Collects each name="value" pair of an OAuth header. Values keep their percent encoding, so
// callers decode the signature and the nonce themselves, and a repeated name keeps its last value.
std::map<std::string, std::string> oauthParameters(const std::string& header) {
    std::map<std::string, std::string> out;
    // The raw string needs the re delimiter because the pattern itself contains a closing
    // parenthesis followed by a quote, which would end a plain raw string.
    static const std::regex param(R"re((\w+)="([^"]*)")re");
    for (std::sregex_iterator it(header.begin(), header.end(), param), end; it != end; ++it) {
        out[(*it)[1]] = (*it)[2];
    }
    return out;
}

// Turns %XX back into one byte: for "%3A", stoi reads "3A" in base 16 as 58, which is ':', and i
// skips the two digits. A percent sign with fewer than two characters after it is copied as it
// stands, and so is '+'.
std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Members are built in the order they are declared, and each needs the ones before it: the runtime
// takes the clock, the context takes the runtime and the executor takes the context. In the
// executor's initializer the comma operator registers the data client's reference settings before
// ReferenceConfig::load runs.
struct TokenRequesterTest : ::testing::Test {
    support::FakePlatform fake;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime runtime{RuntimeOptions{"qev", clock, 2}};
    ClientExecutionContext context = ClientExecutionContext::apply(runtime);
    // The executor of token requests, as the reference configuration defines it.
    std::shared_ptr<RequestExecutor> executor =
        RequestExecutor::fromConfig((registerDataClientReference(), base::config::ReferenceConfig::load())
                                        .resolve()
                                        .getConfig("ostrel.platform.data-client.request-signer"),
                                    context);

    // Points the token endpoint at the fake server. Without a scope argument the settings carry no
    // scope.
    OstrelAccountRequestSignerSettings credentials(std::optional<std::string> scope = std::nullopt) {
        return {"app-1", "key-id", "key-secret", fake.url() + "/oauth2/token", scope};
    }
    // Waits for the token future, moving time over every pause between attempts.
    template <class T>
    void drive(const Future<T>& f) {
        // A pending scheduler entry is taken for a pause, which a step of 30 s runs out. With none
        // pending, the request is in work on another thread and the loop only yields. The loop has
        // no limit of its own, so the future must complete at some time.
        while (!f.isReady()) {
            if (runtime.scheduler().pending() > 0) {
                clock->advance(30s);
                runtime.scheduler().settle();
            } else {
                std::this_thread::yield();
            }
        }
    }
};

TEST_F(TokenRequesterTest, SendsASignedClientCredentialsRequest) {
    fake.on("POST", "/oauth2/token", support::Reply::json(TokenJson));
    OAuthOstrelTokenRequester requester(executor, std::nullopt, credentials("zri:project:a/b"), std::string("3600"),
                                        context);
    auto answer = requester.requestAuthToken();
    drive(answer);
    EXPECT_EQ(answer.get().accessToken, "tok-1");
    EXPECT_EQ(answer.get().tokenType, "bearer");
    EXPECT_EQ(answer.get().expiresIn, 3600);
    EXPECT_FALSE(answer.get().refreshToken);
    EXPECT_FALSE(answer.get().idToken);

    auto sent = fake.requests().at(0);
    // The scope is encoded as a form value: ':' becomes %3A and '/' becomes %2F.
    EXPECT_EQ(sent.body, "grant_type=client_credentials&expires_in=3600&scope=zri%3Aproject%3Aa%2Fb");
    auto header = sent.header("Authorization").value();
    // rfind with position 0 can match only at the start, so this is a prefix test that also fixes
    // the order of the first two parameters.
    ASSERT_EQ(header.rfind("OAuth oauth_consumer_key=\"key-id\", oauth_signature_method=\"HMAC-SHA256\", ", 0), 0u)
        << header;
    auto p = oauthParameters(header);
    EXPECT_EQ(p["oauth_version"], "1.0");
    EXPECT_EQ(p["oauth_nonce"].size(), 6u);
    // The timestamp comes from the manual clock, so it equals the clock's time as long as nothing
    // has moved it since signing.
    EXPECT_EQ(std::stoll(p["oauth_timestamp"]),
              std::chrono::duration_cast<std::chrono::seconds>(clock->wallNow().time_since_epoch()).count());
    // The nonce differs from run to run, so the expected signature is recomputed from the nonce
    // and timestamp found in the header, using the same key and secret.
    SignatureCalculator same("key-id", "key-secret");
    EXPECT_EQ(percentDecode(p["oauth_signature"]),
              same.calculateSignature("POST", fake.url() + "/oauth2/token", percentDecode(p["oauth_nonce"]),
                                      std::stoll(p["oauth_timestamp"]), requester.formParams()));

    // With no endpoint, scope or lifetime given, the defaults show: a lifetime of 86400 s (24 x
    // 3600) and no scope parameter. Nothing is sent here.
    OAuthOstrelTokenRequester defaults(executor, std::nullopt, {"a", "k", "s", std::nullopt, std::nullopt},
                                       std::nullopt, context);
    EXPECT_EQ(defaults.endpoint(), OAuthOstrelTokenRequester::DefaultEndpoint);
    EXPECT_EQ(defaults.formParams(),
              (SignatureCalculator::FormParams{{"grant_type", "client_credentials"}, {"expires_in", "86400"}}));
}

TEST_F(TokenRequesterTest, RetriesServiceUnavailableWithinTheDeadline) {
    int calls = 0;
    fake.on("POST", "/oauth2/token", [&](const support::RecordedRequest&) {
        // Calls 1 to 3 get a 503 and call 4 gets the token, hence the four requests counted below.
        return ++calls <= 3 ? support::Reply::text("busy", 503) : support::Reply::json(TokenJson);
    });
    OAuthOstrelTokenRequester requester(executor, std::nullopt, credentials(), std::nullopt, context);
    auto answer = requester.requestAuthToken();
    drive(answer);
    EXPECT_EQ(answer.get().accessToken, "tok-1");
    EXPECT_EQ(fake.count("POST", "/oauth2/token"), 4u);
    // Every attempt is signed anew.
    auto sent = fake.requests();
    EXPECT_NE(oauthParameters(*sent[0].header("Authorization"))["oauth_nonce"],
              oauthParameters(*sent[1].header("Authorization"))["oauth_nonce"]);
}

TEST_F(TokenRequesterTest, AnEndpointThatStaysUnavailableFailsAtTheDeadline) {
    fake.on("POST", "/oauth2/token", support::Reply::text("still busy", 503));
    OAuthOstrelTokenRequester requester(executor, std::nullopt, credentials(), std::nullopt, context,
                                        RetryPolicyType::FailFastRetryType);
    auto start = clock->now();
    auto answer = requester.requestAuthToken();
    drive(answer);
    // The second term is one step of drive: the clock may pass the moment of failure by up to 30
    // s.
    EXPECT_LE(clock->now() - start, 35s + 30s);
    try {
        answer.get();
        FAIL();
    } catch (const HttpUtils::RetriableErrorResponseException& e) {
        EXPECT_EQ(std::string(e.what()), "Retriable response status 503 Service Unavailable for request to " +
                                             fake.url() + "/oauth2/token /oauth2/token\n\tServer response: still busy");
    }
}

TEST_F(TokenRequesterTest, UnexpectedStatusFailsAtOnce) {
    // The status is the same as in the clock-skew test and only the errorCode differs, so the code
    // rather than the 401 decides whether the service time is fetched.
    fake.on("POST", "/oauth2/token", support::Reply::json(R"({"errorCode":401300,"message":"bad key"})", 401));
    OAuthOstrelTokenRequester requester(executor, std::nullopt, credentials(), std::nullopt, context);
    auto answer = requester.requestAuthToken();
    drive(answer);
    try {
        answer.get();
        FAIL();
    } catch (const HttpStatusException& e) {
        EXPECT_EQ(e.statusCode(), 401);
        EXPECT_EQ(e.message().rfind("Unexpected response status 401 Unauthorized for request to ", 0), 0u);
    }
    EXPECT_EQ(fake.count("POST", "/oauth2/token"), 1u);
    EXPECT_EQ(fake.count("GET", "/timestamp"), 0u);  // not a clock-skew answer
}

TEST_F(TokenRequesterTest, ASkewedClockIsCorrectedOnceFromTheServiceTime) {
    // The service answers in milliseconds and the header carries seconds: 1800000000123 / 1000
    // gives 1800000000, the rest being cut off.
    const std::int64_t serverMillis = 1'800'000'000'123;
    int calls = 0;
    fake.on("POST", "/oauth2/token", [&](const support::RecordedRequest&) {
        return ++calls == 1 ? support::Reply::json(R"({"errorCode":401204,"message":"time stamp out of range"})", 401)
                            : support::Reply::json(TokenJson);
    });
    fake.on("GET", "/timestamp", support::Reply::json("{\"timestamp\":" + std::to_string(serverMillis) + "}"));
    OAuthOstrelTokenRequester requester(executor, std::nullopt, credentials(), std::nullopt, context);
    auto answer = requester.requestAuthToken();
    drive(answer);
    EXPECT_EQ(answer.get().accessToken, "tok-1");
    auto sent = fake.requests();
    // The three requests are the rejected POST, the time request and the POST signed anew.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].path, "/timestamp");
    EXPECT_FALSE(sent[1].header("Authorization"));
    EXPECT_EQ(oauthParameters(*sent[2].header("Authorization"))["oauth_timestamp"], "1800000000");

    // The correction stays for later requests: no second time request.
    auto again = requester.requestAuthToken();
    drive(again);
    EXPECT_EQ(fake.count("GET", "/timestamp"), 1u);
    EXPECT_EQ(oauthParameters(*fake.requests().back().header("Authorization"))["oauth_timestamp"], "1800000000");
}

TEST_F(TokenRequesterTest, AnAnswerThatIsNotATokenFailsWithoutQuotingIt) {
    // The answer lacks token_type. The message must name only that field and not the token value
    // that was present.
    fake.on("POST", "/oauth2/token", support::Reply::json(R"({"access_token":"leaked","expires_in":1})"));
    OAuthOstrelTokenRequester requester(executor, std::nullopt, credentials(), std::nullopt, context);
    auto answer = requester.requestAuthToken();
    drive(answer);
    try {
        answer.get();
        FAIL();
    } catch (const TokenAnswerFormatException& e) {
        EXPECT_STREQ(e.what(), "missing field token_type");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client
