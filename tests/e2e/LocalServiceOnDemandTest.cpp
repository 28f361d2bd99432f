// A run in a local mode starts the local data service on demand: the test CLI's "local-fetch" runs in
// "local-offline", without credentials, and reaches the local catalogs through the data client's pipeline (lookup
// of the config API at the service, the run's placeholder token). The service stops with the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
