#include <gtest/gtest.h>

#include <optional>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/auth/TokenManager.h"
#include "platform/cli/credentials/Credentials.h"
#include "support/FakeAccountService.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::ExecutionContext;
using ostrel::platform::cli::credentials::Credentials;
using qev::test::ScopedEnv;

namespace {

struct ExecutionContextTokenTest : ::testing::Test {
    support::FakeAccountService service{"app-key", "app-secret"};
    qev::test::TempDir home;
    ScopedEnv homeVar{"HOME", home.path().string()};
    ScopedEnv tokenVar{"OSTREL_TOKEN", std::nullopt};
    ScopedEnv httpsProxyVar{"HTTPS_PROXY", std::nullopt};
    ScopedEnv allProxyVar{"ALL_PROXY", std::nullopt};
    ScopedEnv profileVar{"QEV_PROFILE", std::nullopt};
    ScopedEnv configVar{"QEV_CONFIG", home.write("application.conf",
                                                 "qev.environments.fake {\n"
                                                 "  token-endpoint-url = \"" +
                                                     service.tokenUrl() +
                                                     "\"\n  environment = staging\n"
                                                     "  api-lookup-url = \"" +
                                                     service.platform().url() + "/lookup/v1\"\n}\n")
                                          .string()};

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
    ExecutionContext context;
    signInWith(context);
    auto a = context.getToken(std::optional<std::string>("scope-a"));
    EXPECT_EQ(context.getToken(std::optional<std::string>("scope-a")).tokenString, a.tokenString);
    EXPECT_EQ(service.tokenRequests(), 1u);
    // "null", blank and none all mean no scope: one more sign-in, without a scope parameter.
    auto none = context.getToken(std::optional<std::string>("null"));
    EXPECT_EQ(context.getToken(std::optional<std::string>()).tokenString, none.tokenString);
    EXPECT_EQ(context.getToken(std::optional<std::string>("  ")).tokenString, none.tokenString);
    EXPECT_EQ(service.tokenRequests(), 2u);
    auto requests = service.platform().requests();
    EXPECT_EQ(requests.at(0).formFields().find("scope")->second, "scope-a");
    EXPECT_EQ(requests.at(1).formFields().count("scope"), 0u);
    EXPECT_NE(a.tokenString, none.tokenString);
    EXPECT_GT(a.tokenExpiration, std::chrono::system_clock::now() + std::chrono::minutes(59));

    // Another run signs in anew.
    ExecutionContext next;
    signInWith(next);
    next.getToken(std::optional<std::string>("scope-a"));
    EXPECT_EQ(service.tokenRequests(), 3u);
}

TEST_F(ExecutionContextTokenTest, NoTokenOutlivesItsContext) {
    // A token asked for after teardown is not kept: the next context, built in the same place, signs in itself
    // (and is refused, as its secret is wrong) instead of being handed the earlier run's token.
    std::optional<ExecutionContext> context;
    context.emplace();
    signInWith(*context);
    context->teardown();
    EXPECT_EQ(context->getToken(false).tokenString, "token-1");
    context.reset();
    context.emplace();
    signInWith(*context, "wrong-secret");
    EXPECT_THROW(context->getToken(false), std::exception);
    EXPECT_EQ(service.tokenRequests(), 2u);
    EXPECT_EQ(service.lastRefusal(), "signature mismatch");
}

TEST_F(ExecutionContextTokenTest, PlaceholderAndEnvironmentTokensComeFirst) {
    ExecutionContext context;
    signInWith(context);
    context.setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    tokenVar.set("from-env");
    EXPECT_EQ(context.getToken(false).tokenString, ExecutionContext::LOCAL_OFFLINE_TOKEN);
    context.setClientConfigurationMode(ClientConfigurationMode::FAST_WARM_UP);
    auto env = context.getToken(false);
    EXPECT_EQ(env.tokenString, "from-env");
    EXPECT_EQ(env.tokenExpiration, std::chrono::system_clock::time_point::max());
    tokenVar.set(" \t");
    EXPECT_EQ(context.getToken(false).tokenString, "token-1");
    EXPECT_EQ(service.tokenRequests(), 1u);
}

TEST_F(ExecutionContextTokenTest, TokensWithoutSignInNeedNoCredentials) {
    // No credentials anywhere: the scope of a scoped request would come from them, but no sign-in needs it.
    ScopedEnv credentialsVar{"QEV_CREDENTIALS", std::nullopt};
    ExecutionContext context;
    context.setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_EQ(context.getToken(true).tokenString, ExecutionContext::LOCAL_OFFLINE_TOKEN);
    context.setClientConfigurationMode(ClientConfigurationMode::FAST_WARM_UP);
    tokenVar.set("from-env");
    EXPECT_EQ(context.getToken(true).tokenString, "from-env");
    tokenVar.set(std::nullopt);
    EXPECT_THROW(context.getToken(true), std::exception);
    EXPECT_EQ(service.tokenRequests(), 0u);
}

TEST_F(ExecutionContextTokenTest, RefusedSignIn) {
    ExecutionContext context;
    signInWith(context, "wrong-secret");
    try {
        context.getToken(false);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to authenticate with these access ID and secret keys");
    }
    EXPECT_EQ(service.lastRefusal(), "signature mismatch");
}

}  // namespace
