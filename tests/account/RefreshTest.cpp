/*
 * Checks how access tokens are kept fresh: when the next refresh is due, what happens when one
 * fails, and when a caller gets an exception instead of a token. Two time sources are at work, one
 * deciding whether an answer has expired and one deciding when scheduled tasks run, and several
 * tests keep them apart to show which of them triggers a request. Most tests move manual clocks
 * and then read counters, logs or recorded requests; the last two use the real scheduler with zero
 * delays.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <future>

#include "AccountTestUtil.h"
#include "account/auth/OAuth1ClientCredentialsProvider.h"
#include "account/oauth2/OstrelAccessTokenProvider.h"
#include "account/oauth2/OstrelAccount.h"
#include "support/FakeAccountService.h"

using namespace ostrel::account;
using namespace std::chrono_literals;
using base::runtime::ManualClock;
using base::runtime::Scheduler;

namespace {

// Without a clock the record keeps the start time its constructor gave it. Tests that let a
// lifetime run out on a manual clock must pass that clock, so that start and expiry are measured
// on the same scale.
std::shared_ptr<AccessTokenResponse> answer(std::optional<std::int64_t> expiresIn, std::string token = "t",
                                            const base::runtime::Clock* clock = nullptr) {
    auto r = std::make_shared<AccessTokenResponse>();
    if (clock) r->startTimeMilliseconds = toMillis(clock->wallNow());
    r->expiresIn = expiresIn;
    r->accessToken = std::move(token);
    return r;
}

// A scheduler timed by a manual clock: its tasks run once the test has moved the clock to their time.
struct ManualTime {
    // Declared before the scheduler because members are initialized in this order and the
    // scheduler's initializer uses it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<Scheduler> scheduler = std::make_shared<Scheduler>(clock, "refresh-test");

    void advance(std::chrono::nanoseconds d) {
        clock->advance(d);
        // Settling after the move lets the tasks that have come due finish, so callers can read
        // counters and logs right after advance() returns.
        scheduler->settle();
    }
};

// Asks through getUnexpiredResponse(), so on an expired answer this call can itself cause a
// refresh or throw. The provider's answers must be AccessTokenResponse objects; one without a
// token gives "".
std::string tokenOf(RefreshableResponseProvider& provider) {
    return std::dynamic_pointer_cast<const AccessTokenResponse>(provider.getUnexpiredResponse())
        ->getAccessToken()
        .value_or("");
}

TEST(RefreshTest, RefreshInterval) {
    struct Case {
        // Lifetime in seconds, delay in milliseconds. The refresh comes 60 s before expiry but no
        // sooner than after 30 s: 3600 gives (3600 - 60) * 1000 = 3540000 and 91 gives 31000,
        // while 60, which would leave 0, and -5 are both raised to 30000.
        std::int64_t expiresIn, delay;
    } cases[] = {{3600, 3540000}, {91, 31000}, {90, 30000}, {60, 30000}, {0, 30000}, {-5, 30000}};
    for (const auto& c : cases) {
        EXPECT_EQ(RefreshableResponseProvider::nextRefreshInterval(*answer(c.expiresIn)), c.delay) << c.expiresIn;
    }
}

TEST(RefreshTest, ArgumentsAreChecked) {
    ManualTime time;
    auto clock = time.clock;
    auto scheduler = time.scheduler;
    auto refresher = [](const std::shared_ptr<const ExpiringResponse>& r) { return r; };
    auto noStart = answer(60);
    // Cleared explicitly, since the record may already hold a start time from its construction.
    noStart->startTimeMilliseconds.reset();
    struct Case {
        std::function<void()> make;
        std::string message;
    } cases[] = {
        {[&] { RefreshableResponseProvider::create(nullptr, answer(60), refresher, scheduler); },
         "clock cannot be null"},
        {[&] { RefreshableResponseProvider::create(clock, nullptr, refresher, scheduler); },
         "initialResponse cannot be null"},
        {[&] { RefreshableResponseProvider::create(clock, answer(60), nullptr, scheduler); },
         "refreshResponseFunction cannot be null"},
        {[&] { RefreshableResponseProvider::create(clock, answer(60), refresher, nullptr); },
         "scheduledExecutorService cannot be null"},
        {[&] { RefreshableResponseProvider::create(clock, answer(std::nullopt), refresher, scheduler); },
         "initialResponse.getExpiresIn() cannot be null"},
        {[&] { RefreshableResponseProvider::create(clock, noStart, refresher, scheduler); },
         "initialResponse.getStartTimeMilliseconds() cannot be null"},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            // Reached only if create() accepted the bad argument. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << c.message;
        } catch (const NullValueException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The arguments are checked before anything is scheduled, so a refused create() leaves no task
    // behind.
    EXPECT_EQ(scheduler->pending(), 0u);
}

TEST(RefreshTest, RefreshesBeforeExpiryAndRetriesFailuresEveryFiveSeconds) {
    ManualTime time;
    auto clock = time.clock;
    // Atomic because the refresh function uses them on the scheduler's side while the test reads
    // and sets them. They are declared before the provider so that they outlive the function that
    // refers to them.
    std::atomic<int> calls = 0;
    std::atomic<bool> fail = false;
    auto provider = RefreshableResponseProvider::create(
        clock, answer(3600, "first", clock.get()),
        [&](const std::shared_ptr<const ExpiringResponse>&) -> std::shared_ptr<const ExpiringResponse> {
            ++calls;
            if (fail) throw std::runtime_error("unreachable service");
            // A lifetime of 91 s gives a delay of 31000 ms, which differs from the 30000 ms
            // minimum, so the log line checked below proves that the delay was computed from the
            // new answer.
            return answer(91, "next-" + std::to_string(calls), clock.get());
        },
        time.scheduler);
    accounttest::LogCapture log;
    EXPECT_EQ(time.scheduler->pending(), 1u);
    // Stops one millisecond short, so that the next step shows the refresh happening exactly at
    // 3540000 ms.
    time.advance(3540000ms - 1ms);
    EXPECT_EQ(calls, 0);
    time.advance(1ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.count("Refreshing OSTREL auth token (last successful response 3540 seconds)"), 1u) << log.all();
    EXPECT_EQ(log.count("Scheduling next token refresh in 31000 milliseconds"), 1u);
    EXPECT_EQ(tokenOf(*provider), "next-1");

    fail = true;
    // The second answer was fetched at 3540 s and lives 91 s. It is now 31 s old with 60 s left,
    // so the failed refresh does not yet harm callers.
    time.advance(31000ms);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.count("Failed to refresh OSTREL token std::runtime_error: unreachable service"), 1u) << log.all();
    EXPECT_EQ(log.count("Scheduling next token refresh in 5000 milliseconds"), 1u);
    // Still valid (the answer's clock has not run out): the last good answer is given without a request.
    EXPECT_EQ(tokenOf(*provider), "next-1");
    EXPECT_EQ(calls, 2);
    // After a failure the next attempt comes 5000 ms later, whatever lifetime the last good answer
    // had.
    time.advance(4999ms);
    EXPECT_EQ(calls, 2);
    time.advance(1ms);
    EXPECT_EQ(calls, 3);

    provider->shutdown();
    // Shutting down again is allowed and has no further effect: the message is logged once.
    provider->shutdown();
    EXPECT_EQ(log.count("Shutting down refresh token thread"), 1u);
    EXPECT_TRUE(time.scheduler->isShutdown());
}

TEST(RefreshTest, AnExpiredAnswerIsNeverHandedOutSilently) {
    // The scheduler's clock stands still: only the caller's thread refreshes.
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<Scheduler>(std::make_shared<ManualClock>(), "refresh-test");
    // A plain bool is enough here, unlike in the test above, because the refresh function runs on
    // the thread that calls getUnexpiredResponse().
    bool fail = true;
    auto provider = RefreshableResponseProvider::create(
        clock, answer(120, "old", clock.get()),
        [&](const std::shared_ptr<const ExpiringResponse>&) -> std::shared_ptr<const ExpiringResponse> {
            if (fail) throw std::runtime_error("unreachable service");
            return answer(120, "new", clock.get());
        },
        scheduler);
    // With a lifetime of 120 s the answer is good at 119999 ms and expired at 120000 ms: the end
    // itself no longer counts as valid.
    clock->advance(120000ms - 1ms);
    EXPECT_EQ(tokenOf(*provider), "old");  // valid until its lifetime has passed
    clock->advance(1ms);
    try {
        provider->getUnexpiredResponse();
        ADD_FAILURE();
    } catch (const ExpiredResponseException& e) {
        // The exception must carry the text of the failed refresh, so that the caller learns the
        // cause.
        EXPECT_NE(std::string(e.what()).find("unreachable service"), std::string::npos);
    }
    // A failed refresh is not remembered: the next call tries again and gets the new answer.
    fail = false;
    EXPECT_EQ(std::dynamic_pointer_cast<const AccessTokenResponse>(provider->getUnexpiredResponse())->getAccessToken(),
              "new");
}

TEST(RefreshTest, RefreshingProviderAgainstTheService) {
    support::FakeAccountService service("id", "secret");
    service.setExpiresIn(3600);
    auto clock = std::make_shared<SettableSystemClock>();
    auto http = std::make_shared<base::http::HttpConnection>(Client::defaultClientSettings());
    OAuth1ClientCredentialsProvider credentials(clock, service.tokenUrl(), "id", "secret", "scope-a");
    auto endpoint = OstrelAccount::getTokenEndpoint(http, credentials);
    ManualTime time;  // the refresh is timed by a manual clock; the answers' lifetimes by the system clock
    auto provider = OstrelAccount::getRefreshableClientTokenProvider(
        clock, endpoint,
        [] {
            auto r = std::make_unique<IdentityTokenRequest>();  // refreshes send what the supplier gives
            return std::unique_ptr<AccessTokenRequest>(std::move(r));
        },
        time.scheduler);
    // The first token is requested while the provider is being created, before any scheduled task
    // runs.
    EXPECT_EQ(service.tokenRequests(), 1u);
    time.advance(3540000ms - 1ms);
    EXPECT_EQ(service.tokenRequests(), 1u);
    time.advance(1ms);
    EXPECT_EQ(service.tokenRequests(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<const AccessTokenResponse>(provider->getUnexpiredResponse())->getAccessToken(),
              "token-2");
    // Index 1 is the refresh. The supplier's request sets no scope, so "scope-a" was filled in
    // from the credentials.
    EXPECT_EQ(service.platform().requests().at(1).formFields().find("scope")->second, "scope-a");

    // A first answer without lifetime starts nothing.
    service.setExpiresIn(std::nullopt);
    // A separate scheduler, because the first one still holds the next refresh of the provider
    // above and its pending count would not be 0.
    ManualTime time2;
    try {
        OstrelAccount::getRefreshableClientTokenProvider(
            clock, endpoint, [] { return std::unique_ptr<AccessTokenRequest>(new ClientCredentialsGrantRequest()); },
            time2.scheduler);
        ADD_FAILURE();
    } catch (const NullValueException& e) {
        EXPECT_EQ(std::string(e.what()), "initialResponse.getExpiresIn() cannot be null");
    }
    EXPECT_EQ(time2.scheduler->pending(), 0u);
}

TEST(RefreshTest, AutoRefreshingTokenCarriesOnlyLifetimeAndScope) {
    support::FakeAccountService service("id", "secret");
    auto http = std::make_shared<base::http::HttpConnection>(Client::defaultClientSettings());
    auto credentials =
        std::make_shared<OAuth1ClientCredentialsProvider>(service.tokenUrl(), "id", "secret", std::nullopt);
    auto endpoint = OstrelAccount::getTokenEndpoint(http, *credentials);
    IdentityTokenRequest identity;
    identity.setExpiresIn(600);
    identity.setScope("s");
    // Set so that its absence can be checked: neither this id nor the request's own type reaches
    // the service, which sees a client_credentials grant.
    identity.setCorrelationId("c");
    auto fresh = endpoint->requestAutoRefreshingToken(identity);
    EXPECT_EQ(fresh->get()->getAccessToken(), "token-1");
    fresh->close();
    auto seen = service.platform().requests().at(0);
    // Compares the whole form, so an additional field would fail the test too.
    EXPECT_EQ(seen.formFields(), (std::multimap<std::string, std::string>{
                                     {"expires_in", "600"}, {"grant_type", "client_credentials"}, {"scope", "s"}}));
    EXPECT_FALSE(seen.header("X-Correlation-ID"));
}

TEST(RefreshTest, TokenProviderLeavesTheConnectionItWasGivenUsable) {
    support::FakeAccountService service("id", "secret");
    auto credentials =
        std::make_shared<OAuth1ClientCredentialsProvider>(service.tokenUrl(), "id", "secret", std::nullopt);
    auto given = std::make_shared<base::http::HttpConnection>(Client::defaultClientSettings());
    {
        // The inner block ends the provider's life before the connection is used again, so both
        // close() and destruction are covered.
        auto provider = OstrelAccessTokenProvider::builder()
                            .setClientAuthorizationRequestProvider(credentials)
                            .setConnection(given)
                            .build();
        EXPECT_EQ(provider->get(), "token-1");
        provider->close();
        EXPECT_EQ(provider->get(), "token-1");  // the last answer stays readable
    }
    base::http::Request time;
    time.url = service.platform().url() + "/timestamp";
    // Succeeds only if the provider left open the connection that was handed to it.
    EXPECT_EQ(given->execute(time).status, 200);

    // With true as the third argument each get() requests anew, hence token-2 and then token-3,
    // whereas the provider above gave token-1 twice.
    OstrelAccessTokenProvider always(credentials, given, true, std::make_shared<NoRetryPolicy>());
    EXPECT_EQ(always.get(), "token-2");
    EXPECT_EQ(always.get(), "token-3");
}

TEST(RefreshTest, TheRefreshThreadRunsItsTasks) {
    // The real scheduler, with delays of 0 so that nothing waits for time.
    auto scheduler = getScheduledExecutorServiceSize1();
    std::promise<std::string> name;
    scheduler->scheduleOnce(0ns, [&] {
        char buffer[32] = {0};
        pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
        name.set_value(buffer);
    });
    // The future blocks until the task has run. The name is exactly 15 characters long, the most
    // that Linux allows for a thread.
    EXPECT_EQ(name.get_future().get(), "ostrel-auth-ref");
    scheduler->shutdown();
    EXPECT_THROW(scheduler->scheduleOnce(0ns, [] { ADD_FAILURE() << "ran after shutdown"; }), std::runtime_error);
}

TEST(RefreshTest, ATaskMayReleaseTheLastReferenceToItsScheduler) {
    // As when a refresh ends up releasing the provider that owns the scheduler: the thread must not touch the
    // destroyed scheduler afterwards.
    std::promise<void> go;
    // Two signals fix the order: `go` holds the task back until the test has dropped its own
    // references, and `released` reports that the release has returned.
    std::promise<void> released;
    {
        auto scheduler = getScheduledExecutorServiceSize1();
        // The additional level of pointer lets the task give up the scheduler itself: resetting
        // the inner pointer drops the reference while the task is still running.
        auto owner = std::make_shared<std::shared_ptr<Scheduler>>(scheduler);
        // A shared_future can be copied, unlike a future, so the lambda stays copyable.
        scheduler->scheduleOnce(0ns, [owner, started = go.get_future().share(), &released] {
            started.wait();
            owner->reset();
            released.set_value();
        });
    }
    // Sent only after the block has ended. Sent earlier, the test's own `scheduler` could still be
    // alive and the task would not release the last reference.
    go.set_value();
    released.get_future().get();
}

}  // namespace
