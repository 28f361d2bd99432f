#include <gtest/gtest.h>

#include "base/config/ReferenceConfig.h"
#include "platform/data/client/http/DataClientSSLConfig.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/settings/BlobAccessType.h"
#include "platform/data/client/settings/DataClientReference.h"
#include "platform/data/client/settings/Settings.h"

namespace ostrel::platform::data::client {
namespace {

using base::config::Config;

// The data client's section of the reference configuration under an application configuration.
Config section(const std::string& application = "") {
    registerDataClientReference();
    return Config::parseString(application)
        .withFallback(base::config::ReferenceConfig::load())
        .resolve()
        .getConfig("ostrel.platform.data-client");
}

TEST(DataClientReferenceTest, DefaultsReadIntoTheSettingsRecords) {
    auto c = section();
    EXPECT_EQ(&RetryPolicyType::fromConfig(c), &RetryPolicyType::NormalRetryType);
    EXPECT_EQ(*BlobAccessType::fromConfig(c), &BlobAccessType::InlineAccess);
    auto t = Timeouts::fromConfig(c, nullptr);
    EXPECT_EQ(t, (Timeouts{std::nullopt, FiniteDuration::minutes(10), FiniteDuration::minutes(10)}));
    EXPECT_EQ(c.getDuration("blobstore.idle-timeout"), std::chrono::seconds(15));
    EXPECT_EQ(c.getDuration("index.idle-timeout"), std::chrono::seconds(600));
    EXPECT_EQ(c.getDuration("await-configuration-on-creation-timeout"), Config::kInfinite);
    EXPECT_EQ(c.getBytes("blobstore.use-multi-part-upload-from"), 30u * 1024 * 1024);
    EXPECT_EQ(c.getBytes("stream.max-embedded-data-size"), 1'024'000u);
    EXPECT_EQ(c.getInt("blocking-io-dispatcher.thread-pool-executor.fixed-pool-size"), 4);
    EXPECT_FALSE(c.hasPath("endpoint-locator.discovery-service-env"));
    EXPECT_FALSE(c.hasPath("user-agent-suffix"));
    EXPECT_FALSE(c.hasPath("request-signer.credentials"));
}

TEST(DataClientReferenceTest, PinningByDefaultFindsThePinnedRootsInTheReference) {
    DataClientSSLConfigExt ssl(section());
    EXPECT_TRUE(ssl.pinCertificates());
    EXPECT_GT(ssl.pinnedCertificateCount(), 0u);
}

TEST(DataClientReferenceTest, ServiceExecutorsInheritTheBaseSectionWithTheirOwnPoolLimits) {
    struct Case {
        const char* service;
        int connections;
    } cases[] = {{"blobstore", 512}, {"query", 512},         {"publish", 256},         {"ingest", 256},
                 {"metadata", 128},  {"stream", 128},        {"config", 16},           {"index", 16},
                 {"artifact", 16},   {"interactiveMap", 16}, {"endpoint-locator", 16}, {"request-signer", 16}};
    // The application changes the base section: every service that does not override a key follows it.
    auto c = section(R"(
        ostrel.platform.data-client.request-executor.max-redirects = 2
        ostrel.platform.data-client.request-executor.host-connection-pool.max-retries = 0
        ostrel.platform.data-client.retry-policy.type = best-effort
    )");
    for (auto& k : cases) {
        auto e = c.getConfig(std::string(k.service) + ".request-executor");
        EXPECT_EQ(e.getString("implementation"), "com.ostrel.platform.data.client.http.StdRequestExecutor")
            << k.service;
        EXPECT_EQ(e.getInt("max-redirects"), 2) << k.service;
        EXPECT_EQ(e.getInt("host-connection-pool.max-connections"), k.connections) << k.service;
        EXPECT_EQ(e.getInt("host-connection-pool.max-open-requests"), k.connections) << k.service;
        EXPECT_EQ(e.getInt("host-connection-pool.max-retries"), 0) << k.service;
        EXPECT_EQ(e.getDuration("host-connection-pool.client.idle-timeout"), std::chrono::seconds(60)) << k.service;
    }
    EXPECT_EQ(&RetryPolicyType::fromConfig(c), &RetryPolicyType::BestEffortRetryType);
    EXPECT_EQ(c.getString("blobstore.blob-access.type"), "inline-access");  // other defaults stay
}

}  // namespace
}  // namespace ostrel::platform::data::client
