// The run's local data service: its settings from the run, and its start on demand.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "base/sys/Platform.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/production/LocalDataServiceSupplier.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"
#include "support/CommandHarness.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace ostrel::platform::cli {
namespace local_data_service_supplier_test {
namespace {

namespace server = data::local::dataservice::server;

void noFamilies(CommandRegistry&) {}

credentials::Credentials runCredentials() {
    return credentials::Credentials::CredentialsBuilder()
        .accessKey("run-access-key")
        .secretKey("run-secret-key")
        .clientId("run-client")
        .userId("run-user")
        .endpointUrl("https://account.api.ostrel.example/oauth2/token")
        .build();
}

server::LocalDataServiceConfig startSettings() {
    server::LocalDataServiceConfig start;
    start.localDirectory = "/from/the/configuration";
    start.credentials = server::CredentialsFile{"/from/the/configuration/credentials.properties"};
    start.listRemoteCatalogs = true;
    return start;
}

TEST(LocalDataServiceSupplier, SettingsOfTheRun) {
    qev::test::CommandHarness harness(noFamilies);
    struct Case {
        std::string name;
        ClientConfigurationMode mode;
        std::optional<std::string> scope;
        bool forwarding;
    };
    const std::vector<Case> cases = {
        {"offline", ClientConfigurationMode::LOCAL_OFFLINE, std::nullopt, false},
        {"online", ClientConfigurationMode::LOCAL_ONLINE, std::nullopt, true},
        {"online with scope", ClientConfigurationMode::LOCAL_ONLINE, std::string("project-1"), true},
        {"online with blank scope", ClientConfigurationMode::LOCAL_ONLINE, std::string("  "), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto context = harness.context();
        context->setClientConfigurationMode(test.mode);
        context->setCredentials(runCredentials());
        context->switchScope(test.scope);
        const auto settings = LocalDataServiceSupplier::settingsOf(*context, startSettings());
        EXPECT_EQ(settings.forwardRemoteRequests, test.forwarding);
        EXPECT_FALSE(settings.listRemoteCatalogs);
        EXPECT_EQ(settings.inspectorJarFolder, LocalInspectorDownloader::inspectorFolder(*context));
        EXPECT_EQ(settings.localDirectory, "/from/the/configuration");
        EXPECT_FALSE(settings.port);
        EXPECT_FALSE(settings.proxy);
        EXPECT_EQ(settings.host, "127.0.0.1");
        if (test.forwarding) {
            const auto expectedScope =
                test.scope == std::optional<std::string>("project-1") ? test.scope : std::nullopt;
            EXPECT_EQ(settings.credentials, server::Credentials(server::OstrelAccountCredentials{
                                                "https://account.api.ostrel.example/oauth2/token", "run-client",
                                                "run-access-key", "run-secret-key", expectedScope}));
        } else {
            EXPECT_EQ(settings.credentials, startSettings().credentials);
        }
    }

    // The local folder, port and proxy of the run.
    auto context =
        harness.context(EnvironmentVariables::of({{base::sys::HOME_VARIABLE, harness.home().path().string()},
                                                  {"OSTREL_LOCAL_FOLDER", "/run/local"},
                                                  {"HTTPS_PROXY", "http://proxy-user:proxy-pass@proxy.example:3128"}}));
    context->setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    context->startLocalDataServiceOn(31005, context->localDataServiceServes());
    const auto settings = LocalDataServiceSupplier::settingsOf(*context, startSettings());
    EXPECT_EQ(settings.localDirectory, "/run/local");
    EXPECT_EQ(settings.port, 31005);
    EXPECT_EQ(settings.proxy,
              (server::ProxyConfig{"proxy.example", 3128, server::ProxyCredentials{"proxy-user", "proxy-pass"}}));
}

// The service finds the environment of an online run's sign-in as the command line does: the built-in ones and
// those of the application configuration.
TEST(LocalDataServiceSupplier, OnlineRunsGiveTheServiceTheEnvironmentsOfTheCommandLine) {
    qev::test::TempDir home;
    qev::test::ScopedEnv configVar{"QEV_CONFIG",
                                   home.write("application.conf",
                                              "qev.environments.custom {\n"
                                              "  token-endpoint-url = \"http://127.0.0.1:9/oauth2/token\"\n"
                                              "  environment = staging\n"
                                              "  api-lookup-url = \"http://127.0.0.1:9/lookup/v1\"\n}\n")
                                       .string()};
    qev::test::CommandHarness harness(noFamilies);
    auto context = harness.context();
    context->setClientConfigurationMode(ClientConfigurationMode::LOCAL_ONLINE);
    context->setCredentials(runCredentials());
    const auto settings = LocalDataServiceSupplier::settingsOf(*context, startSettings());
    EXPECT_EQ(settings.environments.at("http://127.0.0.1:9/oauth2/token"), "http://127.0.0.1:9/lookup/v1");
    EXPECT_EQ(settings.environments.at("https://account.api.ostrel.example/oauth2/token"),
              "https://api-lookup.data.api.ostrel.example/lookup/v1");
    context->setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    EXPECT_TRUE(LocalDataServiceSupplier::settingsOf(*context, startSettings()).environments.empty());
}

// A local run starts the service once, on a free port of loopback; the service takes the run's placeholder token
// and hands its token endpoint's key to the inspector's address.
TEST(LocalDataServiceSupplier, ALocalRunStartsTheServiceOnDemand) {
    qev::test::CommandHarness harness(noFamilies);
    harness.env("OSTREL_LOCAL_FOLDER", (harness.home().path() / "local").string());
    auto context = harness.context();
    context->setClientConfigurationMode(ClientConfigurationMode::LOCAL_OFFLINE);
    auto service = context->supplyAndStartLocalDataService();
    ASSERT_TRUE(service);
    EXPECT_EQ(context->supplyAndStartLocalDataService(), service);
    EXPECT_EQ(service->url(), "http://127.0.0.1:" + std::to_string(service->port()));
    EXPECT_FALSE(service->config().forwardRemoteRequests);
    EXPECT_EQ(service->config().localDirectory, harness.home().path() / "local");

    httplib::Client client("127.0.0.1", service->port());
    const auto token = context->getToken(false);
    EXPECT_EQ(token.tokenString, ExecutionContext::localOfflineToken());
    const auto catalogs = client.Get("/config/v1/catalogs", {{"Authorization", "Bearer " + token.tokenString}});
    ASSERT_TRUE(catalogs);
    EXPECT_EQ(catalogs->status, 200) << catalogs->body;

    const auto parameters = service->inspectorLaunchParameters();
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0].first, "oauthKey");
    const auto oauth = client.Get("/oauth/", {{server::token::TokenServlet::KeyHeader, parameters[0].second}});
    ASSERT_TRUE(oauth);
    EXPECT_EQ(oauth->body, R"({"token":"stub-access"})");

    service.reset();
    context->teardown();
    EXPECT_FALSE(context->localDataService());
    EXPECT_FALSE(client.Get("/oauth/"));  // stopped with the run
}

}  // namespace
}  // namespace local_data_service_supplier_test
}  // namespace ostrel::platform::cli
