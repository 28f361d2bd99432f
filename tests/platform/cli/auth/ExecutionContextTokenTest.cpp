/*
 * Tests which token an execution context hands out and when it signs in to get one. The fixture
 * points the program's configuration at a fake token endpoint, builds contexts over one shared
 * environment object and gives them credentials. The tests compare the tokens returned with the
 * number of requests the fake has counted, because that count tells a kept token from a newly
 * issued one. The precedence they pin down is offline placeholder, then environment token, then a
 * kept or new sign-in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "base/runtime/Clock.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/auth/TokenManager.h"
#include "platform/cli/credentials/Credentials.h"
#include "support/CommandHarness.h"
#include "support/FakeAccountService.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::ExecutionContext;
using ostrel::platform::cli::credentials::Credentials;
using qev::test::ScopedEnv;

namespace {

// Members are initialised in declaration order, and later ones use earlier ones: the configuration
// text needs the service's URLs, and both the environment and the configuration file need the
// temporary home. Keep service and home ahead of them.
struct ExecutionContextTokenTest : ::testing::Test {
    support::FakeAccountService service{"app-key", "app-secret"};
    qev::test::TempDir home;
    qev::test::CommandHarness harness{[](ostrel::platform::cli::CommandRegistry&) {}};
    std::shared_ptr<qev::test::TestEnvironment> environment = std::make_shared<qev::test::TestEnvironment>(home.path());
    // The program's configuration (read by src/base) knows the fake token endpoint.
    ScopedEnv configVar{"QEV_CONFIG", home.write("application.conf",
                                                 "qev.environments.fake {\n"
                                                 "  token-endpoint-url = \"" +
                                                     service.tokenUrl() +
                                                     "\"\n  environment = staging\n"
                                                     "  api-lookup-url = \"" +
                                                     service.platform().url() + "/lookup/v1\"\n}\n")
                                          .string()};

    // Contexts from one test share the same environment object, so a token set through setToken
    // concerns them all, while credentials are given to each context separately.
    std::unique_ptr<ExecutionContext> newContext() { return harness.context(environment); }
    // An empty optional stands for a variable that is not set; a blank string is a different input
    // and is tested on its own.
    void setToken(const std::optional<std::string>& value) { environment->set("OSTREL_TOKEN", value); }

    // The default secret is the one the fake service was built with, so the sign-in succeeds. Any
    // other value yields a refused sign-in, with the rest of the credentials unchanged.
    void signInWith(ExecutionContext& context, const std::string& secret = "app-secret") {
        context.setCredentials(Credentials::CredentialsBuilder()
                                   .accessKey("app-key")
                                   .secretKey(secret)
                                   .clientId("client")
                                   .userId("user")
                                   .endpointUrl(service.tokenUrl())
                                   .build());
    }
};

TEST_F(ExecutionContextTokenTest, OneTokenPerEffectiveScopeIsReused) {
    auto owned = newContext();
    ExecutionContext& context = *owned;
    signInWith(context);
    auto a = context.getToken(std::optional<std::string>("scope-a"));
    // Equal text alone would not rule out a second request, so the count is checked as well.
    EXPECT_EQ(context.getToken(std::optional<std::string>("scope-a")).tokenString, a.tokenString);
    EXPECT_EQ(service.tokenRequests(), 1u);
    // "null", blank and none all mean no scope: one more sign-in, without a scope parameter.
    auto none = context.getToken(std::optional<std::string>("null"));
    EXPECT_EQ(context.getToken(std::optional<std::string>()).tokenString, none.tokenString);
    EXPECT_EQ(context.getToken(std::optional<std::string>("  ")).tokenString, none.tokenString);
    EXPECT_EQ(service.tokenRequests(), 2u);
    auto requests = service.platform().requests();
    // Requests are recorded in order of arrival: index 0 is the sign-in for "scope-a", index 1 the
    // one without scope. The three unscoped calls added just one request between them.
    EXPECT_EQ(requests.at(0).formFields().find("scope")->second, "scope-a");
    EXPECT_EQ(requests.at(1).formFields().count("scope"), 0u);
    EXPECT_NE(a.tokenString, none.tokenString);
    // The fake's tokens live for an hour; asking for more than 59 minutes leaves a minute for the
    // test's own running time.
    EXPECT_GT(a.tokenExpiration, std::chrono::system_clock::now() + std::chrono::minutes(59));

    // Another run signs in anew.
    auto next = newContext();
    signInWith(*next);
    // Scope and credentials equal those of the first context, yet the count goes from 2 to 3, so
    // kept tokens belong to a context and not to the process.
    next->getToken(std::optional<std::string>("scope-a"));
    EXPECT_EQ(service.tokenRequests(), 3u);
}

TEST_F(ExecutionContextTokenTest, NoTokenOutlivesItsContext) {
    // A token asked for after teardown is not kept: the next context, built in the same place, signs in itself
    // (and is refused, as its secret is wrong) instead of being handed the earlier run's token.
    auto context = newContext();
    signInWith(*context);
    // Teardown comes before the first request for a token, so the sign-in below happens on a
    // context that has already been closed down.
    context->teardown();
    EXPECT_EQ(context->getToken(false).tokenString, "token-1");
    // The old context is destroyed before the new one is built. A plain assignment would build the
    // second while the first still held its memory, and the two could not share an address.
    context.reset();
    context = newContext();
    signInWith(*context, "wrong-secret");
    EXPECT_THROW(context->getToken(false), std::exception);
    // The refused sign-in is counted too: one request for "token-1" and one with the wrong secret.
    EXPECT_EQ(service.tokenRequests(), 2u);
    EXPECT_EQ(service.lastRefusal(), "signature mismatch");
}

TEST_F(ExecutionContextTokenTest, PlaceholderAndEnvironmentTokensComeFirst) {
    auto owned = newContext();
    ExecutionContext& context = *owned;
    signInWith(context);
    // Credentials, an environment token and the offline mode are all present at once here, and the
    // placeholder wins.
    context.setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    setToken("from-env");
    EXPECT_EQ(context.getToken(false).tokenString, ExecutionContext::localOfflineToken());
    context.setClientConfigurationMode(ClientConfigurationMode::FAST_WARM_UP);
    auto env = context.getToken(false);
    EXPECT_EQ(env.tokenString, "from-env");
    // An environment token comes without a known lifetime, so it is given the latest time there is
    // and does not count as expired.
    EXPECT_EQ(env.tokenExpiration, std::chrono::system_clock::time_point::max());
    // A blank variable counts as unset, so the context falls through to a sign-in. Getting
    // "token-1" and a count of 1 also proves that the two earlier calls sent no request.
    setToken(" \t");
    EXPECT_EQ(context.getToken(false).tokenString, "token-1");
    EXPECT_EQ(service.tokenRequests(), 1u);
}

TEST_F(ExecutionContextTokenTest, TokensWithoutSignInNeedNoCredentials) {
    // No credentials anywhere: the scope of a scoped request would come from them, but no sign-in needs it.
    auto owned = newContext();
    ExecutionContext& context = *owned;
    context.setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_EQ(context.getToken(true).tokenString, ExecutionContext::localOfflineToken());
    context.setClientConfigurationMode(ClientConfigurationMode::FAST_WARM_UP);
    setToken("from-env");
    EXPECT_EQ(context.getToken(true).tokenString, "from-env");
    setToken(std::nullopt);
    // With the variable gone and no placeholder mode, a sign-in is the last resort and fails for
    // want of credentials. The count of 0 shows it fails before anything is sent.
    EXPECT_THROW(context.getToken(true), std::exception);
    EXPECT_EQ(service.tokenRequests(), 0u);
}

// The run's clock decides when a kept token is too old: it is signed in again when less than a minute of its life
// remains.
TEST_F(ExecutionContextTokenTest, KeptTokenRenewedByTheRunsClock) {
    auto clock = std::make_shared<base::runtime::ManualClock>(std::chrono::system_clock::now());
    // The clock has to be set on the harness before newContext, which builds the context from the
    // harness.
    harness.clock(clock);
    auto owned = newContext();
    ExecutionContext& context = *owned;
    signInWith(context);
    const std::string first = context.getToken(false).tokenString;
    // After 58 of the token's 60 minutes about two remain, more than the one-minute margin, so the
    // kept token is returned.
    clock->advance(std::chrono::minutes(58));
    EXPECT_EQ(context.getToken(false).tokenString, first);
    EXPECT_EQ(service.tokenRequests(), 1u);
    // Now 60 minutes have passed in all and nothing is left of the lifetime, so the next call
    // signs in again.
    clock->advance(std::chrono::minutes(2));
    EXPECT_NE(context.getToken(false).tokenString, first);
    EXPECT_EQ(service.tokenRequests(), 2u);
}

TEST_F(ExecutionContextTokenTest, RefusedSignIn) {
    auto owned = newContext();
    ExecutionContext& context = *owned;
    signInWith(context, "wrong-secret");
    try {
        context.getToken(false);
        // Reached only if getToken returned normally; without it a sign-in that wrongly succeeded
        // would pass unnoticed.
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to authenticate with these access ID and secret keys");
    }
    // The precise reason is known to the service, while the caller sees the general message
    // checked above.
    EXPECT_EQ(service.lastRefusal(), "signature mismatch");
}

}  // namespace
