// The core client: its settings table with the exact refusals, one client per runtime, and the catalog configuration
// cache (hits, misses, invalidation, expiry, identities, failed and timed-out reads) against the scripted platform.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "FacadeFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/stddsl/AdminApi.h"
#include "platform/data/client/facade/stddsl/DataClient.h"
#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"
#include "platform/data/client/settings/DataClientReference.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"

namespace ostrel::platform::data::client::facade {
namespace data_client_ext_test {
namespace {

using base::config::Config;
using support::RecordedRequest;
using support::Reply;

// The data client's section of the reference configuration under an application text.
Config section(const std::string& application = "") {
    // The section is registered ahead of the load that is to contain it. The application text is
    // then laid over the reference values, so a key it sets wins and a key it leaves out keeps the
    // reference value, and resolution runs on the merged tree.
    registerDataClientReference();
    return Config::parseString(application)
        .withFallback(base::config::ReferenceConfig::load())
        .resolve()
        .getConfig("ostrel.platform.data-client");
}

// It ends with the dot, so a test appends the rest of the key directly. Tests that set several
// keys repeat it after each newline.
const std::string Prefix = "ostrel.platform.data-client.";

// The two raw literals are adjacent, so they join into one JSON text with no line break between
// them. The id in it is what the tests compare after a fetch, and the empty layer list keeps the
// answer minimal.
std::string catalogDoc() {
    return R"({"version":3,"zri":"zri:ostrel:data:::demo","id":"demo","name":"N","summary":"S","description":"D",)"
           R"("created":"2021-03-04T05:06:07Z","layers":[]})";
}

struct DataClientExtTest : testing::FacadeFixture {
    // Scripted answers and request counts are both keyed on this one path. The deletion test uses
    // it for DELETE as well, so the method is what separates reads from updates.
    const std::string configPath = "/config/v1/catalogs/zri:ostrel:data:::demo";

    // Each call builds a new client, separate from the one that DataClientExt::get keeps for a
    // runtime. A test about the cache therefore has to hold on to one client, since a second call
    // would not see what the first one cached.
    std::unique_ptr<DataClientExt> client(const std::string& application = "") {
        auto internal = services.asInternalSettings;
        return std::make_unique<DataClientExt>(section(application), runtime, internal, logs.logger);
    }

    // The settings differ in the token alone. The fixture's settings function ignores its argument
    // and gives every caller the same signer, so two identities can be told apart here by the
    // cache's key and not by the requests they cause.
    static Settings identity(const std::string& token) {
        Settings s;
        s.requestSignerSettings = OstrelTokenRequestSignerSettings{token};
        return s;
    }
};

TEST_F(DataClientExtTest, SettingsTableChecksAndExactRefusals) {
    struct Case {
        std::string application;
        std::string message;  // empty: accepted
    };
    // The rows sit on the edges of the checks: 100 ms passes and 99 ms is refused, and a suffix of
    // exactly 500 characters is already too long. In the second ingest row the publish key holds a
    // valid 16, yet the ingest key's 0 still causes the refusal, so a good publish value does not
    // cover a bad ingest one.
    const std::vector<Case> cases = {
        {Prefix + "config.status-poll-interval = 100ms", ""},
        {Prefix + "config.status-poll-interval = 99ms",
         "requirement failed: config.status-poll-interval cannot be less than 100 ms"},
        {Prefix + "publish.commit-poll-interval = 100ms", ""},
        {Prefix + "publish.commit-poll-interval = 99ms",
         "requirement failed: publish.commit-poll-interval cannot be less than 100 ms"},
        {Prefix + "publish.kafka-publish-parallelism = 0",
         "requirement failed: ingest.kafka-publish-parallelism or publish.kafka-publish-parallelism cannot be less "
         "than 1"},
        {Prefix + "ingest.kafka-publish-parallelism = 0\n" + Prefix + "publish.kafka-publish-parallelism = 16",
         "requirement failed: ingest.kafka-publish-parallelism or publish.kafka-publish-parallelism cannot be less "
         "than 1"},
        {Prefix + "retry-policy.type = sometimes",
         "Unknown retry policy type 'sometimes'. Only fail-fast, normal-pace and best-effort are acceptable values"},
        {Prefix + "user-agent-suffix = \"" + std::string(500, 'u') + "\"",
         "requirement failed: user-agent-suffix must be smaller than 500 characters"},
        {Prefix + "config.status-poll-timeout = 0s", "requirement failed: config.status-poll-timeout must be positive"},
    };
    // Both ways out of the try are checked. A row that should be refused but builds fails at the
    // comparison with the empty text, and a row that should build but throws fails because its
    // actual message is compared with the empty one.
    for (const auto& c : cases) {
        try {
            client(c.application);
            EXPECT_EQ(c.message, "") << c.application;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.application;
        }
    }
    // This row stands outside the table because just the refusal is checked, not its wording.
    EXPECT_ANY_THROW(client(Prefix + "await-configuration-on-creation-timeout = forever"));
}

TEST_F(DataClientExtTest, SettingsReadWithTheirDefaultsAndPrecedence) {
    auto defaults = client();
    const auto& d = defaults->facadeSettings();
    EXPECT_EQ(d.configStatusPollInterval, FiniteDuration::seconds(5));
    EXPECT_EQ(d.commitPollInterval, FiniteDuration::seconds(15));
    EXPECT_EQ(d.awaitPermissionsOnCreationTimeout, FiniteDuration::seconds(90));
    EXPECT_EQ(d.awaitStreamSubscriptionConsumptionTimeout, FiniteDuration::seconds(60));
    EXPECT_EQ(d.kafkaPublishParallelism, 2048);
    EXPECT_FALSE(d.awaitConfigTimeout.has_value());  // "infinite"
    EXPECT_EQ(d.configStatusPollTimeout, FiniteDuration(1, TimeUnit::Hours));
    EXPECT_EQ(d.commitPollTimeout, FiniteDuration(6, TimeUnit::Hours));
    // The policy is held as a pointer to a shared constant, so the comparison is by address and
    // not by name.
    EXPECT_EQ(d.retryPolicyType, &RetryPolicyType::NormalRetryType);
    EXPECT_FALSE(d.userAgentSuffix.has_value());
    EXPECT_TRUE(d.queryByParts);
    EXPECT_TRUE(std::dynamic_pointer_cast<service::stream::DefaultStreamConfigProvider>(
        defaults->services().streamConfigProvider));

    // Every key here moves its setting away from the default checked above, apart from the stream
    // implementation, whose capital letter keeps the default provider. A key that was ignored
    // would therefore show its default value below.
    auto set = client(Prefix + "ingest.kafka-publish-parallelism = 8\n" + Prefix +
                      "publish.kafka-publish-parallelism = 16\n" + Prefix +
                      "await-configuration-on-creation-timeout = 1h\n" + Prefix + "retry-policy.type = best-effort\n" +
                      Prefix + "user-agent-suffix = qev\n" + Prefix + "query.query-by-parts = false\n" + Prefix +
                      "stream.service.implementation = Embedded\n" + Prefix + "config.status-poll-timeout = 2m");
    const auto& s = set->facadeSettings();
    // Both parallelism keys were set, ingest to 8 and publish to 16. The 8 shows that the ingest
    // key takes precedence.
    EXPECT_EQ(s.kafkaPublishParallelism, 8);
    EXPECT_EQ(s.awaitConfigTimeout, std::optional<FiniteDuration>(FiniteDuration(1, TimeUnit::Hours)));
    EXPECT_EQ(s.retryPolicyType, &RetryPolicyType::BestEffortRetryType);
    EXPECT_EQ(s.userAgentSuffix, std::optional<std::string>("qev"));
    EXPECT_FALSE(s.queryByParts);
    EXPECT_EQ(s.configStatusPollTimeout, FiniteDuration::minutes(2));
    // Only the exact lower-case "embedded" selects the embedded provider.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<service::stream::DefaultStreamConfigProvider>(set->services().streamConfigProvider));

    // A null in the application text hides the reference value of the key instead of falling
    // through to it. The client must still build, and with 2048, so a missing value is not treated
    // as a refusal.
    auto neither = client(Prefix + "publish.kafka-publish-parallelism = null");
    EXPECT_EQ(neither->facadeSettings().kafkaPublishParallelism, 2048);
}

TEST_F(DataClientExtTest, TheCacheServesACatalogOncePerIdentityUntilInvalidatedOrExpired) {
    fake.on("GET", configPath, Reply::json(catalogDoc()));
    auto c = client();
    const auto alice = identity("alice");
    const auto bob = identity("bob");
    EXPECT_EQ(c->fetchCatalogConfiguration(catalog, alice).id, "demo");
    EXPECT_EQ(c->fetchCatalogConfiguration(catalog, alice).id, "demo");
    // Two fetches and one request: the second was answered from the cache. A count of 2 would mean
    // that equal settings built separately, or simply passed twice, do not find the same entry.
    EXPECT_EQ(fake.count("GET", configPath), 1u);

    // Another identity is read by the platform, which checks its permission.
    c->fetchCatalogConfiguration(catalog, bob);
    EXPECT_EQ(fake.count("GET", configPath), 2u);
    EXPECT_EQ(c->cachedConfigurations(), 2u);

    c->invalidateCache(zri::ZRI::fromString("zri:ostrel:data:::other"));  // not cached: nothing happens
    EXPECT_EQ(c->cachedConfigurations(), 2u);
    c->invalidateCache(catalog);  // every identity's entry
    EXPECT_EQ(c->cachedConfigurations(), 0u);
    // Alice's entry went with the invalidation, so this is the third request after one for each
    // identity. It also starts the lifetime that the steps below measure.
    c->fetchCatalogConfiguration(catalog, alice);
    EXPECT_EQ(fake.count("GET", configPath), 3u);

    // The entry is 59 minutes old here and is still served. Two minutes later it is 61 minutes old
    // and is read again, so the lifetime lies between the two. The hit at 59 minutes did not
    // prolong it: counted from the last use, the entry would be just 2 minutes old at the final
    // fetch.
    clock->advance(std::chrono::minutes(59));
    c->fetchCatalogConfiguration(catalog, alice);
    EXPECT_EQ(fake.count("GET", configPath), 3u);
    clock->advance(std::chrono::minutes(2));
    c->fetchCatalogConfiguration(catalog, alice);
    EXPECT_EQ(fake.count("GET", configPath), 4u);
}

TEST_F(DataClientExtTest, AFailedReadIsNotCachedAndTheAdminInterfaceNeverReadsConfigurations) {
    // The counter is atomic because the scripted answer does not run on the test's own thread,
    // while the test reads the value between calls.
    std::atomic<int> calls{0};
    fake.on("GET", configPath, [&](const RecordedRequest&) {
        // The increment yields the old value, so request 0 gets the 404 and each later one gets
        // the catalog. Had the failure been cached, the second fetch below would throw again
        // without raising the count.
        return calls++ == 0 ? Reply::json("missing", 404) : Reply::json(catalogDoc());
    });
    auto c = client();
    EXPECT_THROW(c->fetchCatalogConfiguration(catalog, Settings{}), DataClientException);
    EXPECT_EQ(c->cachedConfigurations(), 0u);
    EXPECT_EQ(c->fetchCatalogConfiguration(catalog, Settings{}).id, "demo");
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(c->cachedConfigurations(), 1u);

    // The count stays at 2 after the administration interface is made, so making it causes no
    // configuration read, neither from the platform nor through a retry of the earlier failure.
    auto admin = c->adminApi(Settings{});
    ASSERT_TRUE(admin);
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(DataClientExtTest, AReadThatOutlastsTheAwaitTimeoutFailsAsATimeOutAndIsNotCached) {
    std::mutex m;
    std::condition_variable cv;
    bool arrived = false;
    bool release = false;
    // The answer is held in real time while the client's time-out runs on the manual clock, so the
    // two cannot race. The handler first reports its arrival and then waits, and the wait gives
    // the mutex back so that the test can take it.
    fake.on("GET", configPath, [&](const RecordedRequest&) {
        std::unique_lock lock(m);
        arrived = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        return Reply::json(catalogDoc());
    });
    auto c = client(Prefix + "await-configuration-on-creation-timeout = 2s");
    // The fetch blocks its caller, so it runs on a second thread and leaves this one free to move
    // the clock.
    auto waiting = std::async(std::launch::async, [&] { return c->fetchCatalogConfiguration(catalog, Settings{}); });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return arrived; });
    }
    // The clock may move only once the fetch is waiting on it. If it moved earlier, the 2 s
    // deadline would be counted from the later time, and with nobody advancing the clock again the
    // get below would hang.
    clock->awaitWaiters(1);
    clock->advance(std::chrono::seconds(3));
    EXPECT_THROW(waiting.get(), base::runtime::TimeoutException);
    {
        // The flag changes under the mutex, so the handler cannot check it and then miss the
        // notification before it sleeps. Without this step the handler's thread would stay
        // blocked.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    // The late answer is dropped: the next call reads again.
    fake.on("GET", configPath, Reply::json(catalogDoc()));
    c->fetchCatalogConfiguration(catalog, Settings{});
    // The read that timed out is counted too, since it did reach the platform. The 2 therefore
    // means one new request, and a count of 1 would mean that the late answer had been kept.
    EXPECT_EQ(fake.count("GET", configPath), 2u);
}

TEST_F(DataClientExtTest, UpdatesThroughTheAdminInterfaceDropTheCachedCatalog) {
    fake.on("GET", configPath, Reply::json(catalogDoc()));
    // The platform accepts the deletion with a link to its status, which is an absolute address
    // and so is built from the fake's own. The status answer on the next line reports success at
    // the first poll, which lets the deletion finish.
    fake.on("DELETE", configPath, Reply::json(R"({"href":")" + fake.url() + R"(/status/x"})"));
    fake.on("GET", "/status/x", Reply::json(R"({"status":"success"})"));
    auto c = client();
    c->fetchCatalogConfiguration(catalog, Settings{});
    EXPECT_EQ(c->cachedConfigurations(), 1u);
    // The get raises a failed deletion right here, so the empty cache below is known to follow a
    // completed update. The interface has to come from the same client, because that client's
    // cache is the one being checked.
    drive(c->adminApi(Settings{})->deleteCatalog(catalog)).get();
    EXPECT_EQ(c->cachedConfigurations(), 0u);
    c->fetchCatalogConfiguration(catalog, Settings{});
    EXPECT_EQ(fake.count("GET", configPath), 2u);
}

// The runtime's clients, built from the program's configuration with the run's overrides.
TEST(DataClientEntryTest, OneClientOfEachFormPerRuntimeDroppedWhenTheRuntimeEnds) {
    base::config::ConfigOverrides overrides;
    overrides.setString(Prefix + "request-signer.credentials.ostrel-token", "from-the-run");
    // The overrides are set before any client of the runtime is asked for, since the clients are
    // built from the configuration in force at that time. They outlast the runtime, so the test
    // resets them at its end to keep the token out of later tests.
    DataClientSettingsExt::setConfigurationOverrides(overrides);
    {
        base::runtime::Runtime runtime{base::runtime::RuntimeOptions{"qev-entry", nullptr, 2}};
        auto& core = DataClientExt::get(runtime);
        // Addresses are compared and not values, because two separately built clients could hold
        // equal settings.
        EXPECT_EQ(&core, &DataClientExt::get(runtime));
        auto& blocking = stddsl::DataClient::get(runtime);
        EXPECT_EQ(&blocking, &stddsl::DataClient::get(runtime));
        // The blocking form wraps the runtime's own core client and not a second one, so both
        // forms work on one configuration cache.
        EXPECT_EQ(&blocking.delegate(), &core);
        EXPECT_EQ(blocking.defaultSettings(), core.defaultSettings());
        EXPECT_TRUE(blocking.defaultSettings().requestSignerSettings.has_value());
        EXPECT_TRUE(std::dynamic_pointer_cast<stddsl::AdminApiImpl>(blocking.adminApi(blocking.defaultSettings())));
        // The references taken above belong to clients that end with the runtime, so they must not
        // be used past this line.
        EXPECT_TRUE(runtime.terminate());
    }
    DataClientSettingsExt::setConfigurationOverrides({});
}

}  // namespace
}  // namespace data_client_ext_test
}  // namespace ostrel::platform::data::client::facade
