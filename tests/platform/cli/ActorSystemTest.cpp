/*
 * Checks the settings a command-line run hands to its runtime and the lifetime of that runtime. A
 * test takes a context from the harness, sets credentials or a client mode, and then reads the
 * data-client overrides, either from the supplied runtime or straight from ActorSystem. Tests that
 * supply a runtime drop their handle and then tear the context down, because the runtime is shared
 * by the whole process.
 */
#include <gtest/gtest.h>

#include "base/runtime/Runtime.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "support/CommandHarness.h"

namespace ostrel::platform::cli {
namespace {

// Placeholder credentials that leave apiLookupUrl unset, so a test that finds a value there knows
// it was filled in elsewhere.
credentials::Credentials someCredentials() {
    return credentials::Credentials::CredentialsBuilder()
        .accessKey("ak")
        .secretKey("sk")
        .clientId("ci")
        .userId("ui")
        .endpointUrl("https://account.api.ostrel.example/oauth2/token")
        .build();
}

// Registers no commands; these tests need only the harness and its context.
void noFamilies(CommandRegistry&) {}

TEST(ActorSystem, OneRuntimePerRunWithTheCommandLineOverridesAndTerminatedAtTeardown) {
    qev::test::CommandHarness harness(noFamilies);
    auto owned = harness.context();
    ExecutionContext& context = *owned;
    context.setCredentials(someCredentials());
    auto first = context.supplyActorSystem();
    // A second request must return the same runtime, which is also the process-wide one, rather
    // than start another.
    EXPECT_EQ(context.supplyActorSystem(), first);
    EXPECT_EQ(&first->runtime(), &base::runtime::Runtime::global());
    EXPECT_EQ(first->runtime().name(), "qev");

    auto c = first->overrides().toConfig().getConfig("ostrel.platform.data-client");
    EXPECT_EQ(c.getString("endpoint-locator.discovery-service-env"), "custom");
    EXPECT_EQ(c.getString("endpoint-locator.discovery-service-url"), context.getCredentials().apiLookupUrl);
    // Keeps the comparison above from passing with two empty strings.
    EXPECT_FALSE(context.getCredentials().apiLookupUrl.empty());
    EXPECT_EQ(c.getString("await-configuration-on-creation-timeout"), "1h");
    EXPECT_EQ(c.getString("retry-policy.type"), "best-effort");
    EXPECT_EQ(c.getString("stream.connector.consumer"), "http-connector");
    EXPECT_EQ(c.getString("stream.connector.producer"), "http-connector");
    EXPECT_TRUE(c.getBool("endpoint-locator.discovery-service-enable-experimental-apis"));
    EXPECT_EQ(c.getString("user-agent-suffix"), AppInfo::getUserAgent());

    // Gives up the test's own handle first, so teardown does not run while the test still holds
    // the runtime.
    first.reset();
    EXPECT_NO_THROW(context.teardown());
    EXPECT_TRUE(base::runtime::Runtime::terminateGlobal());  // nothing left to terminate
}

TEST(ActorSystem, LocalModesPollChangesAtTheSmallestInterval) {
    qev::test::CommandHarness harness(noFamilies);
    auto owned = harness.context();
    ExecutionContext& context = *owned;
    context.setCredentials(someCredentials());
    // Computes the overrides without supplying a runtime. No mode has been set yet, and in that
    // state both poll intervals must be absent, not merely different.
    auto cloud = ActorSystem::dataClientOverrides(context).toConfig().getConfig("ostrel.platform.data-client");
    EXPECT_FALSE(cloud.hasPath("config.status-poll-interval"));
    EXPECT_FALSE(cloud.hasPath("publish.commit-poll-interval"));
    for (auto mode : {ClientConfigurationMode::LOCAL_ONLINE, ClientConfigurationMode::LOCAL_OFFLINE}) {
        // The same context is switched from mode to mode, so the overrides have to follow the
        // current mode on every call. Retries also change, from "best-effort" in the first test to
        // "fail-fast" here.
        context.setClientConfigurationMode(mode);
        auto c = ActorSystem::dataClientOverrides(context).toConfig().getConfig("ostrel.platform.data-client");
        EXPECT_EQ(c.getString("config.status-poll-interval"), "100ms");
        EXPECT_EQ(c.getString("publish.commit-poll-interval"), "100ms");
        EXPECT_EQ(c.getString("endpoint-locator.discovery-service-env"), "custom");
        EXPECT_EQ(c.getString("retry-policy.type"), "fail-fast");
    }
}

// The runtime of a local mode starts the local data service first and looks every API up there.
TEST(ActorSystem, LocalModesNeedTheLocalDataServiceFirst) {
    qev::test::CommandHarness harness(noFamilies);
    // Set before the context is created, and placed under the harness home so that local data
    // stays out of the user's real folder.
    harness.env("OSTREL_LOCAL_FOLDER", (harness.home().path() / "local").string());
    auto owned = harness.context();
    ExecutionContext& context = *owned;
    context.setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    auto runtime = context.supplyActorSystem();
    // Fatal on purpose, because the service is dereferenced below. No credentials are set in this
    // test, so the lookup address has to come from the local service's own URL.
    ASSERT_TRUE(context.localDataService());
    auto c = runtime->overrides().toConfig().getConfig("ostrel.platform.data-client");
    EXPECT_EQ(c.getString("endpoint-locator.discovery-service-url"), context.localDataService()->url() + "/lookup/v1");
    runtime.reset();
    EXPECT_NO_THROW(context.teardown());
}

}  // namespace
}  // namespace ostrel::platform::cli
