// catalog delete and inspect in process against the fake platform, and the two inspector strategies.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CatalogAdminFixture.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/catalog/Inspect.h"
#include "platform/cli/commands/catalog/LocalInspector.h"
#include "platform/cli/commands/catalog/PortalInspector.h"
#include "platform/data/local/common/server/ServerBase.h"
#include "support/ScopedEnv.h"

namespace catalog_delete_inspect_test {

namespace {

using namespace qev::test::catalog;
using namespace ostrel::platform::cli::commands::catalog;
using ostrel::zri::ZRI;
using qev::test::ScopedEnv;
using ::testing::HasSubstr;
using ::testing::Not;

// Covers deleting and inspecting a catalog, first as whole commands against the fake platform and
// then through the classes behind inspection. Command runs are judged by exit code, output and
// recorded requests, with no desktop present so that the address is printed instead of opened. The
// address builders are checked on their own for encoding. The strategies receive a callback in
// place of the browser, which records the address and, for the local one, also ends the server
// that the inspector waits for.
const std::string PORTAL = "https://stg.platform.ostrel.example/";

class CatalogDeleteInspect : public CatalogAdminFixture {
protected:
    // The base has to run first: it sets the pointer that platform() dereferences. The deletion is
    // then scripted as accepted with a status link that reports success at once.
    void SetUp() override {
        CatalogAdminFixture::SetUp();
        const std::string status = platform().url() + "/config/v1/status/d";
        platform().on("DELETE", CONFIG, support::Reply::json(R"({"href":")" + status + R"("})", 202));
        platform().on("GET", "/config/v1/status/d", support::Reply::json(R"({"status":"success"})"));
    }
    // No desktop: the opener names the address instead.
    ScopedEnv display_{"DISPLAY", std::nullopt};
    // Being members, both settings are made before SetUp and undone after the test body, so they
    // cover every run of the test.
    ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
};

TEST_F(CatalogDeleteInspect, DeleteRemovesAnExistingCatalogInEveryForm) {
    catalogExists(true);
    const auto verbose = run({"catalog", "delete", CATALOG});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Catalog " + zriText(CATALOG) + " has been removed\n");
    EXPECT_EQ(requestsTo("DELETE", CONFIG).size(), 1u);

    const auto quiet = run({"catalog", "delete", CATALOG, "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    // Records are not cleared between the two runs, so the count adds up to two and shows that the
    // quiet form deletes as well.
    EXPECT_EQ(requestsTo("DELETE", CONFIG).size(), 2u);
}

TEST_F(CatalogDeleteInspect, DeleteFailuresAndTheirExitCodes) {
    // The last field is the number of deletions that reach the platform: a missing catalog is
    // found out by the existence check and ends with 4 before a deletion is sent, whereas a
    // refusal or failure comes from the deletion itself and ends with 3.
    struct Case {
        const char* name;
        bool exists;
        int deleteStatus;
        int exitCode;
        std::string message;
        std::size_t deletes;
    };
    for (const auto& c : std::vector<Case>{
             // Standard error is no terminal here: the resource names in the messages come without colour.
             {"missing catalog", false, 202, 4, "Catalog " + CATALOG + " does not exist", 0},
             {"refused", true, 403, 3, "These credentials do not authorize access to the resource " + CATALOG, 1},
             {"platform failure", true, 400, 3, "Failed to delete " + CATALOG + " catalog", 1},
         }) {
        SCOPED_TRACE(c.name);
        platform().clearRecords();
        catalogExists(c.exists);
        // A 202 case keeps the reply from SetUp, since it needs the status link in the body. A
        // replaced reply stays for later passes, so the 202 case has to come before the failing
        // ones.
        if (c.deleteStatus != 202) {
            platform().on("DELETE", CONFIG, support::Reply::json(R"({"error":"no"})", c.deleteStatus));
        }
        const auto result = run({"catalog", "delete", CATALOG});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(requestsTo("DELETE", CONFIG).size(), c.deletes);
    }
    // The text is rejected as a resource name, with the same exit code as a refused deletion.
    const auto malformed = run({"catalog", "delete", "not-a-zri"});
    EXPECT_EQ(malformed.exitCode, 3);
    EXPECT_THAT(malformed.err, HasSubstr("requirement failed"));
}

TEST_F(CatalogDeleteInspect, LocalCommandsRefuseCloudResourceNamesBeforeAnyRequest) {
    for (const char* command : {"delete", "inspect"}) {
        SCOPED_TRACE(command);
        platform().clearRecords();
        // The name belongs to ostrel-dev, whereas the local group works on names beginning with
        // zri:local, such as those used further down.
        const auto result = run({"lcatalog", command, CATALOG});
        EXPECT_EQ(result.exitCode, 3) << result.err;
        EXPECT_THAT(result.err, HasSubstr("Non-local ZRI " + CATALOG));
        EXPECT_TRUE(apiRequests().empty());
    }
}

TEST_F(CatalogDeleteInspect, InspectOpensThePortalPageAndPrintsTheNote) {
    catalogExists(true);
    catalogConfiguration();
    const auto verbose = run({"catalog", "inspect", CATALOG});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_THAT(verbose.out,
                HasSubstr("Cannot open browser. Manually navigate to " + PORTAL + "data/" + CATALOG + "\n"));
    // The suffix belongs to layer pages; a catalog's own page ends with its resource name.
    EXPECT_THAT(verbose.out, Not(HasSubstr("/inspect")));
    const std::string note = ostrel::platform::cli::ConsoleFormatHelper(true).formatNoteMessage(
        "Your platform user must have read access to " + CATALOG);
    // The note has to be the last thing printed. The comparison starts one character early to
    // leave room for the line end: with 100 characters of output and a note of 60 it covers
    // positions 39 to 98.
    EXPECT_TRUE(verbose.out.size() >= note.size() &&
                verbose.out.compare(verbose.out.size() - note.size() - 1, note.size(), note) == 0)
        << verbose.out;
    // Inspection also reads the configuration, because an existing catalog may still be unreadable
    // for this user.
    EXPECT_EQ(requestsTo("GET", CONFIG).size(), 1u);

    const auto quiet = run({"catalog", "inspect", CATALOG, "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
}

TEST_F(CatalogDeleteInspect, InspectFailures) {
    catalogExists(false);
    const auto missing = run({"catalog", "inspect", CATALOG});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(missing.err, HasSubstr("Catalog " + CATALOG + " does not exist"));
    // The existence check alone settles this case, so the configuration is not asked for.
    EXPECT_TRUE(requestsTo("GET", CONFIG).empty());

    catalogExists(true);
    // The catalog exists but reading it is refused. The command must then fail without handing out
    // an address.
    platform().on("GET", CONFIG, support::Reply::json(R"({"error":"Forbidden"})", 403));
    const auto unreadable = run({"catalog", "inspect", CATALOG});
    EXPECT_EQ(unreadable.exitCode, 3);
    EXPECT_THAT(unreadable.err, HasSubstr("Catalog inspection failed"));
    EXPECT_THAT(unreadable.out, Not(HasSubstr("Manually navigate")));
}

// Drives the command object directly instead of through run(), because the port has to be read
// from the context after the command has failed.
TEST_F(CatalogDeleteInspect, LocalInspectSetsTheInspectorPortBeforeAnythingStarts) {
    auto context = harness_.context();
    // FAIL() returns from the enclosing function, which works here because the lambda returns
    // nothing.
    Inspect inspect(true, [](const std::string&) { FAIL() << "nothing is opened"; });
    ostrel::platform::cli::CommandOptions options;
    // The command declares its options first; parsing before that would not know the catalog
    // argument.
    inspect.init(options);
    options.parse({"zri:local:data:::c1"});
    // The inspector package cannot be installed from the fake platform: the command ends there.
    EXPECT_ANY_THROW(inspect.executeVerbose(*context));
    // The port is already set although the command threw, which proves that it is chosen ahead of
    // the step that fails.
    EXPECT_EQ(context->localDataServicePort(), Inspect::LOCAL_INSPECTOR_PORT);
    EXPECT_EQ(Inspect::LOCAL_INSPECTOR_PORT, 31005);
    EXPECT_EQ(inspect.getClientConfigurationMode(), ostrel::platform::cli::ClientConfigurationMode::LOCAL_ONLINE);
}

// Values are percent-encoded, so characters with a meaning in an address or a shell cannot break
// out of their parameter: "a&calc" becomes a%26calc, and a blank becomes %20 rather than a plus
// sign. Extra parameters follow the catalog and layer.
TEST(InspectorAddresses, LocalAddressEncodesEveryValue) {
    const std::string base = "http://127.0.0.1:31005";
    const auto catalog = ZRI::fromString("zri:local:data:::c1");
    struct Case {
        std::optional<std::string> layer;
        LocalInspector::QueryParameters extra;
        std::string address;
    };
    for (const auto& c : std::vector<Case>{
             {std::nullopt, {}, base + "/inspector/?environment=ostrel-dev&zri0=zri%3Alocal%3Adata%3A%3A%3Ac1"},
             {"roads", {}, base + "/inspector/?environment=ostrel-dev&zri0=zri%3Alocal%3Adata%3A%3A%3Ac1&layer0=roads"},
             {"a&calc",
              {},
              base + "/inspector/?environment=ostrel-dev&zri0=zri%3Alocal%3Adata%3A%3A%3Ac1&layer0=a%26calc"},
             {"x y;$(id)`#",
              {},
              base + "/inspector/"
                     "?environment=ostrel-dev&zri0=zri%3Alocal%3Adata%3A%3A%3Ac1&layer0=x%20y%3B%24%28id%29%60%23"},
             {std::nullopt,
              {{"access", "k=1&v"}},
              base + "/inspector/?environment=ostrel-dev&zri0=zri%3Alocal%3Adata%3A%3A%3Ac1&access=k%3D1%26v"},
         }) {
        EXPECT_EQ(LocalInspector::inspectorAddress(base, "ostrel-dev", catalog, c.layer, c.extra), c.address);
    }
    // Without a catalog the zri0 parameter is dropped entirely, and the environment name is
    // encoded like the other values.
    EXPECT_EQ(LocalInspector::inspectorAddress(base, "ostrel&x", std::nullopt, std::nullopt),
              base + "/inspector/?environment=ostrel%26x");
}

// The resource name keeps its colons in the path, but the layer is encoded, so the slash in
// "a&b/c" becomes %2F and does not start another path segment.
TEST(InspectorAddresses, PortalAddressOfCatalogAndLayer) {
    const auto catalog = ZRI::fromString("zri:ostrel:data:::c1");
    EXPECT_EQ(PortalInspector::portalAddress("ostrel", catalog, std::nullopt),
              "https://platform.ostrel.example/data/zri:ostrel:data:::c1");
    EXPECT_EQ(PortalInspector::portalAddress("ostrel", catalog, std::string("roads")),
              "https://platform.ostrel.example/data/zri:ostrel:data:::c1/roads/inspect");
    EXPECT_EQ(PortalInspector::portalAddress("ostrel", catalog, std::string("a&b/c")),
              "https://platform.ostrel.example/data/zri:ostrel:data:::c1/a%26b%2Fc/inspect");
    // There is no portal for the local environment, so asking for its address is an error.
    EXPECT_THROW(PortalInspector::portalAddress("local", catalog, std::nullopt), std::runtime_error);

    std::vector<std::string> opened;
    PortalInspector("ostrel", catalog, std::nullopt, [&](const std::string& address) {
        opened.push_back(address);
    }).inspect();
    EXPECT_EQ(opened, std::vector<std::string>{"https://platform.ostrel.example/data/zri:ostrel:data:::c1"});
}

// A loopback server with nothing mounted: what the local inspector needs of the local data service.
class LoopbackServer final : public ostrel::platform::data::local::common::server::ServerBase {
public:
    // Port 0 lets the system pick a free port, so parallel test runs do not collide. The real
    // number is known only once the server has started.
    LoopbackServer()
        : ServerBase(ostrel::platform::data::local::common::server::ServerBaseSettings{
              .name = "InspectorTest",
              .port = 0,
              .minThreads = 1,
              .maxThreads = 2,
              .rewriteRules = {},
              .bootstrap = [] { return std::make_unique<Nothing>(); },
              .resourceFolders = {}}) {}
    // Stops and joins here, while this class's overrides still exist. An exception leaving a
    // destructor would end the process, hence the catch.
    ~LoopbackServer() override {
        try {
            stop();
            join();
        } catch (...) {
            // nothing was started
        }
    }

protected:
    std::string host() const override { return "127.0.0.1"; }
    void onStart(const std::string&) override {}

private:
    // The server requires a bootstrap object; this one mounts nothing.
    struct Nothing : ostrel::platform::data::local::common::server::BootstrapBase {
        void init(ostrel::platform::data::local::common::server::WebAppContext&) override {}
    };
};

TEST(LocalInspectorStrategy, OpensTheServiceAddressAndWaitsUntilTheServiceEnds) {
    qev::test::CommandHarness harness(ostrel::platform::cli::registerCommandFamilies);
    auto context = harness.context();
    auto server = std::make_shared<LoopbackServer>();
    // Must come before url() is read, as the port is not settled until then.
    server->start(false);
    const std::string url = server->url();
    std::vector<std::string> opened;
    LocalInspector inspector(server, "ostrel-dev", ZRI::fromString("zri:local:data:::c1"), std::string("a&calc"),
                             context->console(), [&](const std::string& address) {
                                 opened.push_back(address);
                                 // Without this stop inspect() would go on waiting and the test
                                 // would hang. The inspector and the test share the server, so the
                                 // callback can end it from inside.
                                 server->stop();  // as the user's interruption would
                             });
    inspector.inspect();  // returns once the service has ended
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], url + "/inspector/?environment=ostrel-dev&zri0=zri%3Alocal%3Adata%3A%3A%3Ac1&layer0=a%26calc");
    // Searching backwards from position 0 is a prefix test; the port after the colon differs from
    // run to run.
    EXPECT_EQ(opened[0].rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_THAT(harness.contextOut(), HasSubstr("Press CTRL-C to stop the local inspector...\n"));
}

}  // namespace

}  // namespace catalog_delete_inspect_test
