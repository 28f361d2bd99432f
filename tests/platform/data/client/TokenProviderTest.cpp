#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <fstream>

#include "platform/data/client/auth/OstrelTokenProvider.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client {
namespace {

using namespace std::chrono_literals;
using base::runtime::ManualClock;
using base::runtime::Promise;
using base::runtime::Runtime;
using base::runtime::RuntimeOptions;

// Answers token requests in order from a script; every request waits for the test to release it.
class ScriptedRequester final : public TokenRequester {
public:
    Future<AccessTokenResponse> requestAuthToken() override {
        std::lock_guard lock(mutex_);
        pending_.emplace_back();
        changed_.notify_all();
        return pending_.back().future();
    }
    // Answers the oldest open request (waiting for it to be made).
    void answer(std::optional<AccessTokenResponse> r) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return answered_ < pending_.size(); });
        auto& p = pending_[answered_++];
        lock.unlock();
        if (r) {
            p.setValue(*r);
        } else {
            p.fail(std::runtime_error("Unexpected response status 503"));
        }
    }
    std::size_t requests() {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }
    void awaitRequests(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pending_.size() >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Promise<AccessTokenResponse>> pending_;
    std::size_t answered_ = 0;
};

AccessTokenResponse tokenAnswer(const std::string& token, std::int64_t expiresIn) {
    AccessTokenResponse answer;
    answer.accessToken = token;
    answer.tokenType = "bearer";
    answer.expiresIn = expiresIn;
    return answer;
}

struct TokenProviderTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime runtime{RuntimeOptions{"qev", clock, 2}};
    ClientExecutionContext context = ClientExecutionContext::apply(runtime);
    std::shared_ptr<ScriptedRequester> requester = std::make_shared<ScriptedRequester>();

    // Moves time and waits until what fell due has run and its continuations have settled.
    void advance(std::chrono::nanoseconds d) {
        clock->advance(d);
        runtime.scheduler().settle();
    }
    std::string tokenOf(const OstrelTokenProvider& p) { return p.retrieveToken().get(1h).token; }
    // Waits until the provider holds the given token (the continuation runs on the default pool).
    void awaitToken(const OstrelTokenProvider& p, const std::string& token) {
        for (;;) {
            auto f = p.retrieveToken();
            if (f.isReady() && !f.error() && f.get().token == token) return;
            std::this_thread::yield();
        }
    }
    // Waits until an answer has been handled: the next refresh is on the scheduler.
    void awaitScheduled() {
        while (runtime.scheduler().pending() == 0) std::this_thread::yield();
    }
    void awaitFailure(const OstrelTokenProvider& p) {
        for (;;) {
            auto f = p.retrieveToken();
            if (f.isReady() && f.error()) return;
            std::this_thread::yield();
        }
    }
};

TEST(RefreshIntervalTest, TwoThirdsOfTheLifetimeAndAtLeastOneSecond) {
    FixedOstrelTokenProvider p(OstrelTokenRequestSignerSettings{"t"});
    struct Case {
        std::int64_t lifetime, seconds;
    } cases[] = {{86400, 57600}, {3600, 2400}, {3599, 2399}, {2, 1}, {1, 1}, {0, 1}, {-5, 1}};
    for (auto& c : cases) EXPECT_EQ(p.nextRefreshInterval(c.lifetime), FiniteDuration::seconds(c.seconds));
    EXPECT_EQ(p.retrieveToken().get(), (OstrelToken{"t", std::nullopt}));
    EXPECT_EQ(p.retrieveToken().get(), p.retrieveToken().get());
}

TEST_F(TokenProviderTest, RefreshesAtTwoThirdsOfTheLifetimeAndServesTheOldTokenMeanwhile) {
    OAuthBasedTokenProvider provider(requester, context);
    auto first = provider.retrieveToken();
    EXPECT_FALSE(first.isReady());  // fetching
    requester->answer(tokenAnswer("t1", 3600));
    EXPECT_EQ(first.get(1h).token, "t1");
    EXPECT_EQ(*first.get().expiration,
              std::chrono::duration_cast<std::chrono::seconds>(clock->wallNow().time_since_epoch()).count() + 3600);
    awaitToken(provider, "t1");
    awaitScheduled();
    advance(2399s);
    EXPECT_EQ(requester->requests(), 1u);
    advance(1s);
    requester->awaitRequests(2);         // the refresh is running
    EXPECT_EQ(tokenOf(provider), "t1");  // and the old token is still served
    requester->answer(tokenAnswer("t2", 3600));
    awaitToken(provider, "t2");
}

TEST_F(TokenProviderTest, AFailedRefreshKeepsTheTokenUntilExpiryAndIsRetriedWithBackOff) {
    OAuthBasedTokenProvider provider(requester, context);
    requester->answer(tokenAnswer("t1", 30));
    awaitToken(provider, "t1");
    awaitScheduled();
    advance(20s);  // refresh at 20 s
    requester->awaitRequests(2);
    requester->answer(std::nullopt);
    // The refresh failed, but t1 is valid for 10 more seconds.
    awaitScheduled();
    EXPECT_EQ(tokenOf(provider), "t1");
    advance(4s);
    EXPECT_EQ(requester->requests(), 2u);
    advance(1s);  // first retry after 5 s
    requester->awaitRequests(3);
    requester->answer(std::nullopt);
    awaitScheduled();
    EXPECT_EQ(tokenOf(provider), "t1");
    advance(5s);  // the next pause (10 s) is cut to the 5 s left before expiry
    requester->awaitRequests(4);
    requester->answer(std::nullopt);
    awaitFailure(provider);  // expired: now the failure is handed out
    advance(20s);            // and retries go on
    requester->awaitRequests(5);
    requester->answer(tokenAnswer("t2", 3600));
    awaitToken(provider, "t2");
}

TEST_F(TokenProviderTest, AClosedProviderStopsRefreshing) {
    auto provider = std::make_unique<OAuthBasedTokenProvider>(requester, context);
    requester->answer(tokenAnswer("t1", 3));
    awaitToken(*provider, "t1");
    awaitScheduled();
    provider->close();
    advance(1h);
    EXPECT_EQ(requester->requests(), 1u);
    EXPECT_EQ(tokenOf(*provider), "t1");
    provider.reset();
    advance(1h);
    EXPECT_EQ(runtime.scheduler().pending(), 0u);
}

TEST_F(TokenProviderTest, RunAsFileIsReadAgainAndParseErrorsNeverQuoteTheContent) {
    qev::test::TempDir dir;
    auto file = dir.write("access-token", R"({"access_token":"file-token-1","expires_in":30,"exp":1})");
    RunAsIdFileTokenProvider provider(RefreshingOstrelTokenRequestSignerSettings{file.string()}, context);
    EXPECT_EQ(tokenOf(provider), "file-token-1");
    awaitScheduled();

    std::ofstream(file) << R"({"access_token":"secret-token-2","exp":1})";  // no expires_in
    advance(20s);
    awaitScheduled();
    EXPECT_EQ(tokenOf(provider), "file-token-1");  // still valid for 10 s
    std::ofstream(file) << R"({"access_token":"file-token-3","expires_in":60,"exp":1})";
    advance(5s);  // re-read after a failure
    awaitToken(provider, "file-token-3");

    EXPECT_THROW(
        RunAsIdFileTokenProvider(RefreshingOstrelTokenRequestSignerSettings{(dir.path() / "none").string()}, context),
        std::runtime_error);
    // A named pipe is refused unread (reading it would block), and a file beyond the bound of settings files too.
#ifndef _WIN32  // Windows has no named pipes in its file system
    const std::string fifo = (dir.path() / "fifo-token").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(RunAsIdFileTokenProvider(RefreshingOstrelTokenRequestSignerSettings{fifo}, context),
                 std::runtime_error);
#endif
    auto huge = dir.write("huge-token", "");
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30);  // sparse: no disk space used
    EXPECT_THROW(RunAsIdFileTokenProvider(RefreshingOstrelTokenRequestSignerSettings{huge.string()}, context),
                 std::runtime_error);
    auto bad = dir.write("bad-token", R"({"access_token":"do-not-show", "expires_in": "soon", "exp": 1})");
    RunAsIdFileTokenProvider failing(RefreshingOstrelTokenRequestSignerSettings{bad.string()}, context);
    try {
        failing.retrieveToken().get(1h);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "could not fetch RunAsId token");
    }
    struct Case {
        std::string text, message;
    } cases[] = {
        {R"({"access_token":"do-not-show", "expires_in": "soon", "exp": 1})",
         R"(Field "expires_in": expected an integer, found a text)"},
        {R"({"access_token":"do-not-show", "expires_in": 30})", "missing field exp"},
        {R"({"expires_in": 30, "exp": 1})", "missing field access_token"},
        {R"(["do-not-show"])", "expected an object, found an array"},
    };
    for (const auto& c : cases) {
        try {
            TokenAnswers::readTokenFile(c.text);
            ADD_FAILURE() << c.text;
        } catch (const TokenAnswerFormatException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    auto token = TokenAnswers::readTokenFile(R"({"access_token":"a","expires_in":30,"exp":1})");
    EXPECT_EQ(token.accessToken, "a");
    EXPECT_EQ(token.expiresIn, 30);
    EXPECT_EQ(token.exp, 1);
}

}  // namespace
}  // namespace ostrel::platform::data::client
