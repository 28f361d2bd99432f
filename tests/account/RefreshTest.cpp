#include <gtest/gtest.h>
#include <pthread.h>

#include <future>

#include "AccountTestUtil.h"
#include "account/auth/OAuth1ClientCredentialsProvider.h"
#include "account/http/platform/PlatformHttpClientProvider.h"
#include "account/oauth2/OstrelAccessTokenProvider.h"
#include "account/oauth2/OstrelAccount.h"
#include "support/FakeAccountService.h"

using namespace ostrel::account;
using accounttest::ManualClock;
using accounttest::ManualScheduler;

namespace {

std::shared_ptr<AccessTokenResponse> answer(std::optional<std::int64_t> expiresIn, std::string token = "t",
                                            const ManualClock* clock = nullptr) {
    auto r = std::make_shared<AccessTokenResponse>();
    if (clock) r->startTimeMilliseconds = clock->now;
    r->expiresIn = expiresIn;
    r->accessToken = std::move(token);
    return r;
}

TEST(RefreshTest, RefreshInterval) {
    struct Case {
        std::int64_t expiresIn, delay;
    } cases[] = {{3600, 3540000}, {91, 31000}, {90, 30000}, {60, 30000}, {0, 30000}, {-5, 30000}};
    for (const auto& c : cases) {
        EXPECT_EQ(RefreshableResponseProvider::nextRefreshInterval(*answer(c.expiresIn)), c.delay) << c.expiresIn;
    }
}

TEST(RefreshTest, ArgumentsAreChecked) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>();
    auto refresher = [](const std::shared_ptr<const ExpiringResponse>& r) { return r; };
    auto noStart = answer(60);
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
            ADD_FAILURE() << c.message;
        } catch (const NullValueException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_TRUE(scheduler->tasks.empty());
}

TEST(RefreshTest, RefreshesBeforeExpiryAndRetriesFailuresEveryFiveSeconds) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>();
    int calls = 0;
    bool fail = false;
    auto provider = RefreshableResponseProvider::create(
        clock, answer(3600, "first", clock.get()),
        [&](const std::shared_ptr<const ExpiringResponse>&) -> std::shared_ptr<const ExpiringResponse> {
            ++calls;
            if (fail) throw std::runtime_error("unreachable service");
            return answer(91, "next-" + std::to_string(calls), clock.get());
        },
        scheduler, [&] { return clock->now; });
    accounttest::LogCapture log;
    ASSERT_EQ(scheduler->tasks.size(), 1u);
    EXPECT_EQ(scheduler->tasks[0].delayMillis, 3540000);
    clock->now += 3540000;
    scheduler->runNext();
    EXPECT_EQ(log.count("Refreshing OSTREL auth token (last successful response 3540 seconds)"), 1u) << log.all();
    EXPECT_EQ(log.count("Scheduling next token refresh in 31000 milliseconds"), 1u);
    auto current = std::dynamic_pointer_cast<const AccessTokenResponse>(provider->getUnexpiredResponse());
    EXPECT_EQ(current->getAccessToken(), "next-1");
    EXPECT_EQ(scheduler->tasks.at(0).delayMillis, 31000);

    fail = true;
    scheduler->runNext();
    EXPECT_EQ(log.count("Failed to refresh OSTREL token std::runtime_error: unreachable service"), 1u) << log.all();
    EXPECT_EQ(scheduler->tasks.at(0).delayMillis, 5000);
    // Still valid (the answer's clock has not run out): the last good answer is given without a request.
    EXPECT_EQ(std::dynamic_pointer_cast<const AccessTokenResponse>(provider->getUnexpiredResponse())->getAccessToken(),
              "next-1");
    EXPECT_EQ(calls, 2);

    provider->shutdown();
    provider->shutdown();
    EXPECT_EQ(log.count("Shutting down refresh token thread"), 1u);
    EXPECT_EQ(scheduler->shutdowns, 1);
}

TEST(RefreshTest, AnExpiredAnswerIsNeverHandedOutSilently) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>();
    bool fail = true;
    auto provider = RefreshableResponseProvider::create(
        clock, answer(120, "old", clock.get()),
        [&](const std::shared_ptr<const ExpiringResponse>&) -> std::shared_ptr<const ExpiringResponse> {
            if (fail) throw std::runtime_error("unreachable service");
            return answer(120, "new", clock.get());
        },
        scheduler, [&] { return clock->now; });
    clock->now += 121000;
    try {
        provider->getUnexpiredResponse();
        ADD_FAILURE();
    } catch (const ExpiredResponseException& e) {
        EXPECT_NE(std::string(e.what()).find("unreachable service"), std::string::npos);
    }
    fail = false;
    EXPECT_EQ(std::dynamic_pointer_cast<const AccessTokenResponse>(provider->getUnexpiredResponse())->getAccessToken(),
              "new");
}

TEST(RefreshTest, RefreshingProviderAgainstTheService) {
    support::FakeAccountService service("id", "secret");
    service.setExpiresIn(3600);
    auto clock = std::make_shared<SettableSystemClock>();
    auto http = PlatformHttpClientProvider::builder().build();
    OAuth1ClientCredentialsProvider credentials(clock, service.tokenUrl(), "id", "secret", "scope-a");
    auto endpoint = OstrelAccount::getTokenEndpoint(http, credentials);
    auto scheduler = std::make_shared<ManualScheduler>();
    auto provider = OstrelAccount::getRefreshableClientTokenProvider(
        clock, endpoint,
        [] {
            auto r = std::make_unique<IdentityTokenRequest>();  // refreshes send what the supplier gives
            return std::unique_ptr<AccessTokenRequest>(std::move(r));
        },
        scheduler);
    EXPECT_EQ(service.tokenRequests(), 1u);
    EXPECT_EQ(scheduler->tasks.at(0).delayMillis, 3540000);
    scheduler->runNext();
    EXPECT_EQ(service.tokenRequests(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<const AccessTokenResponse>(provider->getUnexpiredResponse())->getAccessToken(),
              "token-2");
    EXPECT_EQ(service.platform().requests().at(1).formFields().find("scope")->second, "scope-a");

    // A first answer without lifetime starts nothing.
    service.setExpiresIn(std::nullopt);
    auto scheduler2 = std::make_shared<ManualScheduler>();
    try {
        OstrelAccount::getRefreshableClientTokenProvider(
            clock, endpoint, [] { return std::unique_ptr<AccessTokenRequest>(new ClientCredentialsGrantRequest()); },
            scheduler2);
        ADD_FAILURE();
    } catch (const NullValueException& e) {
        EXPECT_EQ(std::string(e.what()), "initialResponse.getExpiresIn() cannot be null");
    }
    EXPECT_TRUE(scheduler2->tasks.empty());
}

TEST(RefreshTest, AutoRefreshingTokenCarriesOnlyLifetimeAndScope) {
    support::FakeAccountService service("id", "secret");
    auto http = PlatformHttpClientProvider::builder().build();
    auto credentials =
        std::make_shared<OAuth1ClientCredentialsProvider>(service.tokenUrl(), "id", "secret", std::nullopt);
    auto endpoint = OstrelAccount::getTokenEndpoint(http, *credentials);
    IdentityTokenRequest identity;
    identity.setExpiresIn(600);
    identity.setScope("s");
    identity.setCorrelationId("c");
    auto fresh = endpoint->requestAutoRefreshingToken(identity);
    EXPECT_EQ(fresh->get()->getAccessToken(), "token-1");
    fresh->close();
    auto seen = service.platform().requests().at(0);
    EXPECT_EQ(seen.formFields(), (std::multimap<std::string, std::string>{
                                     {"expires_in", "600"}, {"grant_type", "client_credentials"}, {"scope", "s"}}));
    EXPECT_FALSE(seen.header("X-Correlation-ID"));
}

TEST(RefreshTest, TokenProviderOwnsOnlyTheHttpProviderItMade) {
    support::FakeAccountService service("id", "secret");
    auto credentials =
        std::make_shared<OAuth1ClientCredentialsProvider>(service.tokenUrl(), "id", "secret", std::nullopt);
    auto given = PlatformHttpClientProvider::builder().build();
    {
        auto provider = OstrelAccessTokenProvider::builder()
                            .setClientAuthorizationRequestProvider(credentials)
                            .setHttpProvider(given)
                            .build();
        EXPECT_EQ(provider->get(), "token-1");
        provider->close();
        EXPECT_EQ(provider->get(), "token-1");  // the last answer stays readable
    }
    EXPECT_FALSE(given->isClosed());

    OstrelAccessTokenProvider always(std::make_shared<MappingJsonSerializer>(), credentials, given, true, false,
                                     std::make_shared<NoRetryPolicy>());
    EXPECT_EQ(always.get(), "token-2");
    EXPECT_EQ(always.get(), "token-3");
}

TEST(RefreshTest, TheRefreshThreadRunsItsTasks) {
    // The real scheduler, with delays of 0 so that nothing waits for time.
    auto scheduler = getScheduledExecutorServiceSize1();
    std::promise<std::string> name;
    scheduler->schedule(
        [&] {
            char buffer[32] = {0};
            pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
            name.set_value(buffer);
        },
        0);
    EXPECT_EQ(name.get_future().get(), "ostrel-auth-ref");
    scheduler->shutdown();
    scheduler->schedule([] { FAIL() << "ran after shutdown"; }, 0);
}

TEST(RefreshTest, ATaskMayReleaseTheLastReferenceToItsScheduler) {
    // As when a refresh ends up releasing the provider that owns the scheduler: the thread must not touch the
    // destroyed scheduler afterwards.
    std::promise<void> go;
    std::promise<void> released;
    {
        auto scheduler = getScheduledExecutorServiceSize1();
        auto owner = std::make_shared<std::shared_ptr<Scheduler>>(scheduler);
        scheduler->schedule(
            [owner, started = go.get_future().share(), &released] {
                started.wait();
                owner->reset();
                released.set_value();
            },
            0);
    }
    go.set_value();
    released.get_future().get();
}

}  // namespace
