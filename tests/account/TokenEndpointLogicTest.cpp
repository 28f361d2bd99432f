// The sign-in client's logic against a mocked connection: what it sends, how it reads answers and failures, the clock
// skew correction and the retry pauses (waited on a manual clock). The wire is TokenEndpointTest's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

#include "account/auth/OAuth1ClientCredentialsProvider.h"
#include "account/oauth2/OstrelAccount.h"
#include "support/FakeAccountService.h"
#include "support/MockConnection.h"

namespace token_endpoint_logic_test {

using namespace ostrel::account;
using namespace std::chrono_literals;
using support::answer;
using ::testing::_;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::StrictMock;

namespace {

constexpr const char* kUrl = "https://account.example/oauth2/token";
// The 250 ms tell the two units apart: the signature's timestamp is 1700000000 in whole seconds,
// while the token's start time keeps the milliseconds.
constexpr std::int64_t kNowMillis = 1'700'000'000'250;

struct Fixture {
    // Must stay before `clock`, whose initializer wraps it. Tests move this one; the skew
    // correction is held in the wrapper.
    std::shared_ptr<base::runtime::ManualClock> local =
        std::make_shared<base::runtime::ManualClock>(base::runtime::WallTime(std::chrono::milliseconds(kNowMillis)));
    std::shared_ptr<SettableSystemClock> clock = std::make_shared<SettableSystemClock>(local);
    // A strict mock fails on a call that no expectation covers, so the expectations also limit how
    // many requests are sent.
    std::shared_ptr<StrictMock<support::MockConnection>> connection =
        std::make_shared<StrictMock<support::MockConnection>>();
    // Requests in the order they were made, filled only by replies(); tests that answer with
    // Return or their own lambda leave it empty.
    std::vector<base::http::Request> sent;

    // Without a policy nothing is retried, so a failure reaches the caller at once. The
    // credentials sign with the fixture's clock, which is why a skew correction shows in
    // oauth_timestamp.
    std::shared_ptr<TokenEndpoint> endpoint(std::shared_ptr<const RetryPolicy> retry = nullptr,
                                            std::optional<std::string> scope = std::nullopt) {
        OAuth1ClientCredentialsProvider credentials(clock, kUrl, "key id", "secret", std::move(scope));
        return OstrelAccount::getTokenEndpoint(connection, credentials,
                                               retry ? retry : std::make_shared<NoRetryPolicy>());
    }
    // Records the request and gives the answer.
    auto replies(base::http::Response response) {
        // Holds its own copy of the response, so the same action can answer repeatedly, but it
        // points to the fixture, which must outlive the calls.
        return [this, response](const base::http::Request& request) {
            sent.push_back(request);
            return response;
        };
    }
    // Reads the signature fields of request i. A request that was never recorded throws from at(),
    // and one without the header is parsed as an empty string.
    std::multimap<std::string, std::string> oauth(std::size_t i) const {
        return support::FakeAccountService::parseOAuthHeader(sent.at(i).headers.get("Authorization").value_or(""));
    }
};

TEST(TokenEndpointLogicTest, ASignedFormGoesOutAndTheAnswerIsReadIntoTheRecord) {
    Fixture f;
    // Contains a field the record does not know, to show that it is ignored and does not make the
    // answer unreadable.
    auto ok = answer(200, R"({"access_token":"t-1","token_type":"bearer","expires_in":3600,"scope":"s",)"
                          R"("refresh_token":"r","id_token":"i","unknown":[1]})");
    ok.headers.add("X-Correlation-ID", "from-service");
    EXPECT_CALL(*f.connection, execute(_)).WillOnce(f.replies(ok));
    ClientCredentialsGrantRequest request;
    request.setCorrelationId("corr-1");
    request.setExpiresIn(600);
    auto token = f.endpoint(nullptr, "s")->requestToken(request);

    const auto& out = f.sent.at(0);
    EXPECT_EQ(out.method, "POST");
    EXPECT_EQ(out.url, kUrl);
    EXPECT_EQ(out.headers.get("Content-Type"), "application/x-www-form-urlencoded");
    // The fields are sorted by name and come from two places: expires_in from the request, scope
    // from the credentials.
    EXPECT_EQ(out.body, "expires_in=600&grant_type=client_credentials&scope=s");
    EXPECT_EQ(out.headers.get("X-Correlation-ID"), "corr-1");
    auto oauth = f.oauth(0);
    EXPECT_EQ(oauth.find("oauth_consumer_key")->second, "key id");
    EXPECT_EQ(oauth.find("oauth_signature_method")->second, "HMAC-SHA256");
    EXPECT_EQ(oauth.find("oauth_timestamp")->second, std::to_string(kNowMillis / 1000));

    EXPECT_EQ(token->getAccessToken(), "t-1");
    EXPECT_EQ(token->getTokenType(), "bearer");
    EXPECT_EQ(token->getExpiresIn(), 3600);
    EXPECT_EQ(token->getScope(), "s");
    EXPECT_EQ(token->getRefreshToken(), "r");
    EXPECT_EQ(token->getIdToken(), "i");
    // The id in the answer's header wins over "corr-1", which the request sent.
    EXPECT_EQ(token->getCorrelationId(), "from-service");
    EXPECT_EQ(token->getStartTimeMilliseconds(), kNowMillis);  // stamped with the client's clock
}

TEST(TokenEndpointLogicTest, ClockSkewIsCorrectedFromTheServiceTimeOnce) {
    Fixture f;
    // The service is set 3600 s ahead of the local clock: 1700000000 + 3600 = 1700003600.
    const std::int64_t serverSeconds = kNowMillis / 1000 + 3600;
    {
        // The three expectations match the same call, and gMock tries the newest first, so without
        // the sequence the token answer would be given before the 401.
        InSequence order;
        EXPECT_CALL(*f.connection, execute(_)).WillOnce(f.replies(answer(401, R"({"errorCode":401204})")));
        EXPECT_CALL(*f.connection, execute(_))
            .WillOnce(f.replies(answer(200, "{\"timestamp\":" + std::to_string(serverSeconds) + "}")));
        // Two calls: the repeat after the correction, and the second requestToken(), which must
        // not ask for the time again.
        EXPECT_CALL(*f.connection, execute(_))
            .Times(2)
            .WillRepeatedly(f.replies(answer(200, R"({"access_token":"t","expires_in":60})")));
    }
    auto endpoint = f.endpoint();
    ClientCredentialsGrantRequest request;
    EXPECT_EQ(endpoint->requestToken(request)->getAccessToken(), "t");
    EXPECT_EQ(f.sent.at(1).method, "GET");
    EXPECT_EQ(f.sent.at(1).url, "https://account.example/timestamp");
    // The time is asked for without a signature, which would still carry the wrong clock.
    EXPECT_FALSE(f.sent.at(1).headers.get("Authorization"));
    EXPECT_EQ(f.oauth(2).find("oauth_timestamp")->second, std::to_string(serverSeconds));
    // 1700003600000 - 1700000000250 = 3599750 ms. Added to the local time this gives exactly
    // 1700003600 s, the timestamp expected in the repeated request.
    EXPECT_EQ(f.clock->getBehindMillis(), serverSeconds * 1000 - kNowMillis);
    endpoint->requestToken(request);  // the correction holds
    EXPECT_EQ(f.oauth(3).find("oauth_timestamp")->second, std::to_string(serverSeconds));
}

TEST(TokenEndpointLogicTest, FailedAnswers) {
    struct Case {
        base::http::Response response;
        // Also selects the expected exception: a nonzero status belongs to AccessTokenException, 0
        // to ResponseParsingException. The quoted "401204" must not start a skew correction, which
        // would make a second call that the mock refuses. In the HTML case the whole body becomes
        // the message.
        int status;  // of the AccessTokenException; 0: the answer does not decode
        std::optional<std::int32_t> errorCode;
        std::optional<std::string> message;
    } cases[] = {
        {answer(401, R"({"errorCode":401300,"message":"bad key","error_description":"d"})"), 401, 401300, "bad key"},
        {answer(403, "<html>no</html>", "text/html"), 403, std::nullopt, "<html>no</html>"},
        {answer(500, "", ""), 0, std::nullopt, std::nullopt},  // no type: read as JSON, and no body is none
        {answer(401, R"({"errorCode":"401204"})"), 0, std::nullopt, std::nullopt},  // a number in quotes
        {answer(200, R"({"expires_in":"soon"})"), 0, std::nullopt, std::nullopt},
        {answer(204, "", ""), 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_CALL(*f.connection, execute(_)).WillOnce(Return(c.response));
        ClientCredentialsGrantRequest request;
        try {
            f.endpoint()->requestToken(request);
            ADD_FAILURE() << c.response.body;
        } catch (const AccessTokenException& e) {
            EXPECT_EQ(e.getStatusCode(), c.status) << c.response.body;
            // ASSERT rather than EXPECT, because the next lines dereference the error response.
            ASSERT_TRUE(e.getErrorResponse());
            EXPECT_EQ(e.getErrorResponse()->errorCode, c.errorCode);
            EXPECT_EQ(e.getErrorResponse()->message, c.message);
        } catch (const ResponseParsingException& e) {
            EXPECT_EQ(c.status, 0) << e.what();
            // Only the start is compared, as the remainder depends on which field failed to
            // decode.
            EXPECT_EQ(std::string(e.what()).rfind("trouble deserializing json: base::json::JsonRecordException", 0), 0u)
                << e.what();
        }
    }
}

// Retries every failure to connect, twice, 30 s apart.
class TwoRetries : public RetryPolicy {
public:
    bool shouldRetry(const RetryContext& context) const override {
        // Retries only when there is an exception and no response. Counts 0 and 1 pass and 2 does
        // not, which makes three attempts in all.
        return context.getLastException() && !context.getLastRetryResponse() && context.getRetryCount() < 2;
    }
    std::int64_t getNextRetryIntervalMillis(const RetryContext&) const override { return 30000; }
};

// Waits until the attempt numbered `n` has failed and its pause is being waited on the manual clock.
void awaitPause(std::atomic<int>& attempts, int n, base::runtime::ManualClock& clock) {
    while (attempts.load() < n) std::this_thread::yield();
    // Moving the clock before the pause is registered would start the pause from the later time,
    // and the test would hang.
    clock.awaitWaiters(1);
}

TEST(TokenEndpointLogicTest, RetryPausesAreWaitedOnTheClock) {
    Fixture f;
    std::atomic<int> attempts = 0;
    auto down = [&](const base::http::Request&) -> base::http::Response {
        ++attempts;
        throw base::http::ConnectError("down");
    };
    EXPECT_CALL(*f.connection, execute(_))
        .WillOnce(down)
        .WillOnce(down)
        .WillOnce(Return(answer(200, R"({"access_token":"late","expires_in":60})")));
    auto endpoint = f.endpoint(std::make_shared<TwoRetries>());
    // Needs a thread of its own: requestToken() blocks in its pauses until this thread moves the
    // clock. A deferred call would start only in get(), when nobody is left to move it.
    auto token = std::async(std::launch::async, [&] {
        ClientCredentialsGrantRequest request;
        return endpoint->requestToken(request);
    });
    for (int pause = 1; pause <= 2; ++pause) {
        awaitPause(attempts, pause, *f.local);  // the manual clock moves only here
        EXPECT_EQ(token.wait_for(0s), std::future_status::timeout);
        // One nanosecond short of the pause: no new attempt may have been made. The last
        // nanosecond below ends it.
        f.local->advance(30s - 1ns);
        EXPECT_EQ(token.wait_for(0s), std::future_status::timeout);
        EXPECT_EQ(attempts.load(), pause);
        f.local->advance(1ns);
    }
    // Waits for the third attempt, which is the one that succeeds.
    EXPECT_EQ(token.get()->getAccessToken(), "late");

    // A third failure is not retried: the failure of the last attempt is raised.
    Fixture g;
    std::atomic<int> failures = 0;
    EXPECT_CALL(*g.connection, execute(_))
        .Times(3)
        .WillRepeatedly([&](const base::http::Request&) -> base::http::Response {
            ++failures;
            throw base::http::ConnectError("still down");
        });
    auto failing = g.endpoint(std::make_shared<TwoRetries>());
    auto failure = std::async(std::launch::async, [&] {
        ClientCredentialsGrantRequest request;
        failing->requestToken(request);
    });
    for (int pause = 1; pause <= 2; ++pause) {
        awaitPause(failures, pause, *g.local);
        // Moves the full pause in one step, since the exact limit is already covered above.
        g.local->advance(30s);
    }
    try {
        // get() rethrows here what requestToken() threw on the other thread, so it can be caught
        // by type.
        failure.get();
        ADD_FAILURE();
    } catch (const RequestExecutionException& e) {
        // The wrapper's text is the class name of the cause, a colon and the cause's own message.
        EXPECT_STREQ(e.what(), "base::http::ConnectError: still down");
    }
}

}  // namespace

}  // namespace token_endpoint_logic_test
