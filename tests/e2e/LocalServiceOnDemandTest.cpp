// A run in a local mode starts the local data service on demand: the test CLI's "local-fetch" runs in
// "local-offline", without credentials, and reaches the local catalogs through the data client's pipeline (lookup
// of the config API at the service, the run's placeholder token). The service stops with the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using ::testing::HasSubstr;
namespace local = ostrel::platform::data::local;

void writeCatalog(const std::filesystem::path& folder, const std::string& id) {
    std::filesystem::create_directories(folder);
    auto catalog = local::dataservice::db::CatalogDatabase::apply(local::common::db::engine::ProfileConfig::apply(
        local::common::db::engine::Engine::SQLite,
        local::common::db::engine::FileEngineConfig{(folder / (id + ".db")).generic_string(), true}));
    local::dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
        local::dataservice::db::model::Config::CatalogInfo{id, "On demand", "A local catalog", std::nullopt}, {});
    catalog->close();
}

TEST(LocalServiceOnDemand, ALocalRunReachesTheLocalCatalogs) {
    qev::test::TempDir home;
    const auto folder = home.path() / "local-catalogs";
    writeCatalog(folder, "on-demand");
    QevRunner runner = QevRunner::fromEnvironment("QEV_TEST_CLI");
    runner.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", folder.string());
    const RunResult listed = runner.run({"test", "local-fetch", "/catalogs"});
    EXPECT_EQ(listed.exitCode, 0) << listed.out << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("Status: 200"));
    EXPECT_THAT(listed.out, HasSubstr("zri:local:data:::on-demand"));
    const RunResult missing = runner.run({"test", "local-fetch", "/catalogs/zri:local:data:::missing"});
    EXPECT_NE(missing.exitCode, 0) << missing.out << missing.err;
    EXPECT_FALSE(missing.timedOut);
    // No credentials file was needed: nothing signed in.
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".ostrel" / "credentials.properties"));
}

// With OSTREL_LOCAL_FOLDER set, the default folder under the home folder is never made: a command that starts the
// local service, and one of the copy tool, leave the home folder as they found it.
TEST(LocalServiceOnDemand, ANamedLocalFolderLeavesTheHomeFolderUntouched) {
    qev::test::TempDir home;
    qev::test::TempDir elsewhere;
    const auto folder = elsewhere.path() / "catalogs";
    writeCatalog(folder, "named");
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string()).env("OSTREL_LOCAL_FOLDER", folder.string());
    const RunResult listed = runner.run({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.out << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("zri:local:data:::named"));
    // The copy of a catalog that is not there fails before it signs in (its credentials and environment kept
    // outside the home folder too).
    const auto credentials = elsewhere.write("credentials.properties",
                                             "ostrel.access.key.id=k\nostrel.access.key.secret=s\nostrel.client.id=c\n"
                                             "ostrel.user.id=u\nostrel.token.endpoint.url=http://127.0.0.1:9/token\n");
    const auto config =
        elsewhere.write("application.conf",
                        "qev.environments.e2e {\n  token-endpoint-url = \"http://127.0.0.1:9/token\"\n"
                        "  environment = staging\n  api-lookup-url = \"http://127.0.0.1:9/lookup\"\n}\n");
    runner.env("QEV_CONFIG", config.string());
    const RunResult copied =
        runner.run({"local", "catalog", "copy", "update", "missing", "--credentials", credentials.string()});
    EXPECT_EQ(copied.exitCode, 3) << copied.out << copied.err;
    EXPECT_THAT(copied.err, HasSubstr("missing.db does not exist"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        left.push_back(entry.path().lexically_relative(home.path()).generic_string());
    }
    EXPECT_THAT(left, ::testing::IsEmpty());
}

}  // namespace
