#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <thread>

#include "base/config/ReferenceConfig.h"
#include "base/sys/Platform.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/settings/DataClientReference.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "platform/data/client/settings/DefaultHttpRequestSigner.h"
#include "support/FakePlatform.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client {
namespace {

using namespace std::chrono_literals;
using base::config::Config;
using base::runtime::ManualClock;
using base::runtime::Runtime;
using base::runtime::RuntimeOptions;

struct DataClientSettingsExtTest : ::testing::Test {
    qev::test::TempDir home;  // no default credentials file
    qev::test::ScopedEnv homeVariable{base::sys::HOME_VARIABLE, home.path().string()};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Runtime runtime{RuntimeOptions{"qev", clock, 2}};

    std::unique_ptr<DataClientSettingsExt> make(const std::string& application) {
        registerDataClientReference();
        auto config = Config::parseString(application)
                          .withFallback(base::config::ReferenceConfig::load())
                          .resolve()
                          .getConfig("ostrel.platform.data-client");
        return std::make_unique<DataClientSettingsExt>(config, runtime);
    }
    static std::string tokenOf(const InternalSettings& s) { return s.tokenProvider->retrieveToken().get(1h).token; }
};

const char* const FixedToken = "ostrel.platform.data-client.request-signer.credentials.ostrel-token = configured\n";

TEST_F(DataClientSettingsExtTest, DefaultSettingsCarryTheConfiguredSignerTagProxyAndTimeouts) {
    auto ext = make(std::string(FixedToken) + R"(
        ostrel.platform.data-client.request-signer.billing-tag = "team tag"
        ostrel.platform.data-client.proxy { host = proxy.local, port = 3128 }
    )");
    auto s = ext->defaultSettings();
    EXPECT_EQ(s.requestSignerSettings, RequestSignerSettings(OstrelTokenRequestSignerSettings{"configured"}));
    EXPECT_EQ(s.billingTag, "team tag");
    EXPECT_EQ(s.proxySettings, (ProxySettings{"proxy.local", 3128, std::nullopt}));
    EXPECT_EQ(s.timeouts.flinkPublishApi, FiniteDuration::minutes(10));
    EXPECT_FALSE(s.forceRawData);
    EXPECT_FALSE(ext->defaultDiscoveryEnv());
    EXPECT_FALSE(ext->isLocalEnv());

    // Only the billing tag of the given settings counts.
    Settings untagged = s;
    untagged.billingTag.reset();
    auto signer = std::dynamic_pointer_cast<DefaultHttpRequestSigner>(ext->asInternalSettings(untagged)->requestSigner);
    ASSERT_TRUE(signer);
    EXPECT_FALSE(signer->billingTag());
    auto tagged = std::dynamic_pointer_cast<DefaultHttpRequestSigner>(ext->asInternalSettings(s)->requestSigner);
    EXPECT_EQ(tagged->billingTag()->toString(), "team tag");

    EXPECT_THROW(make("ostrel.platform.data-client.proxy { host = h }"), base::config::ConfigException);
    EXPECT_THROW(make("ostrel.platform.data-client.timeouts.flink.write-engine = Inf")->defaultSettings(),
                 std::invalid_argument);
}

TEST_F(DataClientSettingsExtTest, EqualSettingsShareOneResolvedValue) {
    auto ext = make(FixedToken);
    auto a = ext->asInternalSettings(ext->defaultSettings());
    auto b = ext->asInternalSettings(ext->defaultSettings());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(tokenOf(*a), "configured");
    auto raw = ext->defaultSettings();
    raw.forceRawData = true;
    auto c = ext->asInternalSettings(raw);
    EXPECT_NE(a.get(), c.get());
    EXPECT_FALSE(*a == *c);  // other component objects
}

TEST_F(DataClientSettingsExtTest, WithoutCredentialsResolvingFails) {
    auto ext = make("");
    EXPECT_FALSE(ext->credentials());
    try {
        ext->asInternalSettings(ext->defaultSettings());
        FAIL();
    } catch (const DataClientNonRetriableException& e) {
        EXPECT_STREQ(e.what(), "Credentials not found");
    }
    EXPECT_EQ(ext->cachedSettings(), 0u);
    // Settings that bring their own signer settings need none.
    Settings own;
    own.requestSignerSettings = OstrelTokenRequestSignerSettings{"own"};
    EXPECT_EQ(tokenOf(*ext->asInternalSettings(own)), "own");
}

TEST_F(DataClientSettingsExtTest, TheLocalEnvironmentSignsWithThePerRunPlaceholder) {
    auto ext = make("ostrel.platform.data-client.endpoint-locator.discovery-service-env = local");
    EXPECT_TRUE(ext->isLocalEnv());
    Settings account;
    account.requestSignerSettings =
        OstrelAccountRequestSignerSettings{"app", "key", "secret", "http://127.0.0.1:1/oauth2/token", std::nullopt};
    auto token = tokenOf(*ext->asInternalSettings(account));
    EXPECT_EQ(token, DataClientSettingsExt::localEnvironmentToken());
    EXPECT_TRUE(std::regex_match(token, std::regex("[a-z]{5}-[a-z]{5}-[a-z]{5}")));
    EXPECT_EQ(token.size(), 17u);
}

TEST_F(DataClientSettingsExtTest, AnEvictedEntryStopsItsTokenRefresh) {
    support::FakePlatform fake;
    fake.on("POST", "/oauth2/token",
            support::Reply::json(R"({"access_token":"tok","token_type":"bearer","expires_in":3})"));
    auto ext = make("");
    Settings first;
    first.requestSignerSettings =
        OstrelAccountRequestSignerSettings{"app", "key", "secret", fake.url() + "/oauth2/token", std::nullopt};
    auto kept = ext->asInternalSettings(first);
    EXPECT_EQ(tokenOf(*kept), "tok");
    while (runtime.scheduler().pending() == 0) std::this_thread::yield();  // its refresh is scheduled

    for (int i = 0; i < 100; ++i) {
        Settings other;
        other.requestSignerSettings = OstrelTokenRequestSignerSettings{"t" + std::to_string(i)};
        ext->asInternalSettings(other);
    }
    EXPECT_EQ(ext->cachedSettings(), 100u);
    EXPECT_EQ(runtime.scheduler().pending(), 0u);  // the evicted provider's refresh is cancelled
    clock->advance(1h);
    runtime.scheduler().settle();
    EXPECT_EQ(fake.count("POST", "/oauth2/token"), 1u);
    EXPECT_NE(ext->asInternalSettings(first).get(), kept.get());  // rebuilt when asked for again
}

TEST_F(DataClientSettingsExtTest, OnePerRuntimeWithTheRunsOverridesAndClosedWhenTheRuntimeEnds) {
    base::config::ConfigOverrides overrides;
    overrides.setString("ostrel.platform.data-client.request-signer.credentials.ostrel-token", "from-the-run");
    overrides.setString("ostrel.platform.data-client.retry-policy.type", "best-effort");
    DataClientSettingsExt::setConfigurationOverrides(overrides);
    auto& ext = DataClientSettingsExt::get(runtime);
    EXPECT_EQ(&ext, &DataClientSettingsExt::get(runtime));
    EXPECT_EQ(ext.dataClientConfiguration().getString("retry-policy.type"), "best-effort");
    EXPECT_EQ(tokenOf(*ext.asInternalSettings(ext.defaultSettings())), "from-the-run");
    DataClientSettingsExt::setConfigurationOverrides({});
    EXPECT_TRUE(runtime.terminate());
}

}  // namespace
}  // namespace ostrel::platform::data::client
