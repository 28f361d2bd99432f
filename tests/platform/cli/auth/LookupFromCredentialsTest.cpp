// A user's run of a data-client request: app credentials in a file, the token endpoint's environment naming its API
// lookup URL, which ends in "/lookup/v1" as the platform's own do. The lookup service is asked at its path once, not
// at the lookup path twice over.

#include <gtest/gtest.h>

#include <string>

#include "base/sys/Platform.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::TempDir;
using support::Reply;

TEST(LookupFromCredentialsTest, TheApiLookupUrlOfTheCredentialsIsAskedAtItsPathOnce) {
    support::FakeAccountService service("app-key", "app-secret");
    support::FakePlatform& platform = service.platform();
    // The stub answers at the exact lookup path and directs the "config" API back to the same fake
    // platform, so the command's second step stays local too.
    platform.on("GET", "/lookup/v1/platform/apis",
                Reply::json("[{\"api\":\"config\",\"version\":\"v1\",\"baseURL\":\"" + platform.url() +
                            "/config/v1\",\"parameters\":{}}]"));
    platform.on("GET", "/config/v1/catalogs", Reply::json("{\"items\":[]}"));
    TempDir home;
    // The credentials file names the same token endpoint URL as the configuration below. That
    // shared URL ties the credentials to the "fake" environment and so to its lookup URL.
    const auto credentials = home.write("app/credentials.properties",
                                        "ostrel.access.key.id=app-key\nostrel.access.key.secret=app-secret\n"
                                        "ostrel.client.id=client\nostrel.user.id=user\nostrel.token.endpoint.url=" +
                                            service.tokenUrl() + "\n");
    const auto config =
        home.write("application.conf", "qev.environments.fake {\n  token-endpoint-url = \"" + service.tokenUrl() +
                                           "\"\n  environment = staging\n  api-lookup-url = \"" + platform.url() +
                                           "/lookup/v1\"\n}\n");
    QevRunner runner = QevRunner::fromEnvironment("QEV_TEST_CLI");
    // Settings inherited from the developer's shell could replace the sign-in, choose another
    // profile or send the local requests through a proxy, so they are removed for the child
    // process.
    for (const char* name : {"OSTREL_TOKEN", "QEV_PROFILE", "QEV_CREDENTIALS", "QEV_OUTPUT", "QEV_VERBOSE",
                             "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy", "HTTP_PROXY", "http_proxy"}) {
        runner.env(name, std::nullopt);
    }
    // The home variable points at the temporary directory, which keeps the user's own files out of
    // the run.
    auto result = runner.run({"test", "fetch", "/catalogs", "--credentials", credentials.string()}, "",
                             {{base::sys::HOME_VARIABLE, home.path().string()}, {"QEV_CONFIG", config.string()}});
    // A fatal assertion, since the exit code and output of a run that timed out say nothing
    // useful.
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Status: 200"), std::string::npos) << result.out;

    EXPECT_EQ(service.tokenRequests(), 1u);
    EXPECT_EQ(platform.count("GET", "/lookup/v1/platform/apis"), 1u);
    EXPECT_EQ(platform.count("GET", "/config/v1/catalogs"), 1u);
    // The counts above would still hold if an extra request went to a doubled path such as
    // "/lookup/v1/lookup/v1/platform/apis", so the recorded paths are searched as well.
    for (const auto& request : platform.requests()) {
        EXPECT_EQ(request.path.find("/lookup/v1/lookup/"), std::string::npos) << request.path;
    }
}

}  // namespace
