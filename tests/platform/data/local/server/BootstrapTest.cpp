/*
 * Starts local services in this process and checks what their API factories are handed. A probe
 * API copies its ApiScope into an optional owned by the test, which then reads the settings, the
 * host policy and the catalog store from that copy. The second test first writes a catalog file
 * into a resource folder, then runs one service per storage mode over it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "ServerTestSupport.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::ApiScope;
using dataservice::server::LocalApi;
using dataservice::server::LocalDataServiceConfig;
using servertest::LocalService;

class NoRoutes : public dataservice::server::BaseServlet {
public:
    using BaseServlet::BaseServlet;

protected:
    void servletRoutes(base::httpserver::Routes&) override {}
};

// An API that keeps the scope its handler was built from.
LocalApi probe(std::optional<ApiScope>& seen) {
    // The factory keeps a reference to the test's optional, so the tests declare that optional
    // before the service and it outlives it.
    return {"/probe", [&seen](const ApiScope& scope) {
                seen = scope;
                return std::make_shared<NoRoutes>(scope.hostPolicy);
            }};
}

// A catalog file holding the property k = value, written by the project's code.
void catalogFile(const std::filesystem::path& file, const std::string& value) {
    auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
        common::db::engine::Engine::SQLite, common::db::engine::FileEngineConfig{file.generic_string(), true}));
    dataservice::db::customproperties::CustomPropertiesApi(*catalog).put("k", value);
    // Closed here, before a service opens the same file.
    catalog->close();
}

std::string property(const std::shared_ptr<dataservice::db::CatalogDatabase>& catalog) {
    // A missing property reads as an empty string, which tells a new catalog from the shipped one.
    return dataservice::db::customproperties::CustomPropertiesApi(*catalog).get("k").value_or("");
}

TEST(BootstrapTest, ApisAreBuiltFromTheSettingsRecordAsItIs) {
    std::optional<ApiScope> seen;
    LocalService service({probe(seen)}, {}, [](LocalDataServiceConfig& config) {
        config.credentials =
            dataservice::server::OstrelAccountCredentials{"https://token", "client", "key", "TOPSECRET", "project"};
        config.proxy =
            dataservice::server::ProxyConfig{"proxy", 3128, dataservice::server::ProxyCredentials{"user", "PROXYPASS"}};
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen->config, service.service().config());
    EXPECT_TRUE(seen->catalogs);
    // The port comes from the running service, so the policy has to accept the address that
    // clients really use.
    EXPECT_TRUE(seen->hostPolicy->allowsHost("127.0.0.1:" + std::to_string(service.service().port())));
}

// The catalogs are those of the resource folders, then those of the local directory (or of memory), where new
// ones are created.
TEST(BootstrapTest, ResourceCatalogsWinAndNewCatalogsGoToTheLocalDirectory) {
    qev::test::TempDir resources;
    std::filesystem::create_directories(resources.path() / "shipped");
    catalogFile(resources.path() / "shipped" / "abc.db", "shipped");
    servertest::ResourceRoots roots({{common::db::ResourceRoot::Kind::Folder, resources.path()}});
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "folder");
        std::optional<ApiScope> seen;
        LocalService service({probe(seen)}, {"abc", "own"}, [&](LocalDataServiceConfig& config) {
            config.catalogResourceFolders = {"shipped"};
            config.memoryMode = memory;
        });
        ASSERT_TRUE(seen);
        auto& catalogs = *seen->catalogs;
        // "own" is given to the service in both rounds but is listed only when the local directory
        // is in use.
        const std::set<std::string> expected =
            memory ? std::set<std::string>{"abc"} : std::set<std::string>{"abc", "own"};
        EXPECT_EQ(catalogs.keys(), expected);
        // "abc" is both given to the service and present in the resource folder; reading "shipped"
        // shows which one answers.
        EXPECT_EQ(property(catalogs.apply("abc")), "shipped");
        EXPECT_EQ(property(catalogs.put("fresh")), "");  // a new, empty catalog
        EXPECT_EQ(std::filesystem::exists(service.folder() / "catalogs" / "fresh.db"), !memory);
        // A name taken by a resource catalog is refused, not shadowed by a new local one.
        EXPECT_THROW(catalogs.put("abc"), common::db::MountAlreadyExists);
    }
}

}  // namespace
