// catalog create, show, list and update: the shipped binary against the fake platform, with their requests,
// outputs, messages and exit codes, and definition files with bad values refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace catalog_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Runs the catalog commands as a child process against a fake platform living in the test process.
// SetUp registers the platform's replies and writes a configuration that leads the binary to them,
// then each test starts the binary through qev(). What a run did is judged from its exit code, its
// two output streams and the requests the fake recorded. Replies must be registered before the run
// that needs them, and a test may replace one between two runs to change what the platform seems
// to hold.
const std::string CATALOG = "zri:ostrel-dev:data:::c1";
const std::string CONFIG = "/config/v1/catalogs/" + CATALOG;
// The ZRI that the status reply of a creation leads to. The create tests expect this value,
// although the command line gives just the ID cat1.
const std::string CREATED = "zri:ostrel-dev:data:::cat1";

// The text without its console attributes.
std::string plain(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only an escape character followed by '[' starts a sequence to drop; a lone escape
        // character stays in the text and would fail a comparison. The bound on i + 1 keeps the
        // look-ahead inside the text.
        if (text[i] == '\x1B' && i + 1 < text.size() && text[i + 1] == '[') {
            // Steps past both characters, because '[' itself lies between '@' and '~' and would
            // end the scan at once. For "\x1B[1mN" the scan passes '1', stops at 'm', and only "N"
            // is left. A sequence without a final character swallows the rest of the text.
            i += 2;
            while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
            // The loop's own ++i steps over the final character of the sequence.
            continue;
        }
        out += text[i];
    }
    return out;
}

// Builds the catalog configuration the fake serves. The ZRI and ID are inserted as they are, so
// they must hold no quotes or backslashes.
std::string catalogDocument(const std::string& zri, const std::string& id, int version = 3) {
    return R"({"version":)" + std::to_string(version) + R"(,"zri":")" + zri + R"(","id":")" + id +
           R"(","name":"N","summary":"S","description":"D","created":"2021-03-04T05:06:07Z","layers":[],)"
           R"("marketplaceReady":false})";
}

// GoogleTest builds a new fixture for each test, so request counts start at zero and no home
// folder is shared between tests.
class CatalogCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        std::string apis = "[";
        for (const auto& api : std::vector<std::pair<std::string, std::string>>{
                 {"config", "v1"}, {"metadata", "v1"}, {"account", "v1"}, {"marketplace", "v2"}}) {
            // A size above 1 means an entry already follows the opening bracket, so the comma goes
            // between entries and never before the first.
            if (apis.size() > 1) apis += ",";
            apis += R"({"api":")" + api.first + R"(","version":")" + api.second + R"(","baseURL":")" + url + "/" +
                    api.first + "/" + api.second + R"(","parameters":{}})";
        }
        apis += "]";
        fake.on("GET", "/lookup/v1/platform/apis", support::Reply::json(apis));
        fake.serveEveryApi();
        // The reply for resource lookups is made on request, after SetUp has returned, so the
        // lambda holds its own copy of the list.
        fake.onPrefix("GET", "/lookup/v1/resources/",
                      [apis](const support::RecordedRequest&) { return support::Reply::json(apis); });
        // Tells the binary that the catalog exists; the last step of ShowListAndUpdate turns this
        // into a 404.
        fake.on("HEAD", CONFIG, support::Reply::json("", 200));
        fake.on("GET", CONFIG, support::Reply::json(catalogDocument(CATALOG, "c1")));
        // Creation is asynchronous: the POST answers 202 with a status link, the status names the
        // new catalog by its link, and that link has a configuration to fetch. The status is a
        // success from the start, so no run has to wait for it.
        fake.on("POST", "/config/v1/catalogs", support::Reply::json(R"({"href":")" + url + R"(/status/c"})", 202));
        fake.on("GET", "/status/c",
                support::Reply::json(R"({"status":"success","item":{"href":")" + url + "/config/v1/catalogs/" +
                                     CREATED + R"("}})"));
        fake.on("GET", "/config/v1/catalogs/" + CREATED, support::Reply::json(catalogDocument(CREATED, "cat1")));
        fake.on("PUT", CONFIG, support::Reply::json(R"({"href":")" + url + R"(/status/u"})"));
        fake.on("GET", "/status/u", support::Reply::json(R"({"status":"success"})"));
        // With neither a latest nor a minimum version to be had, show prints the metadata version
        // as -1.
        fake.on("GET", "/metadata/v1/versions/latest", support::Reply::json("{}", 404));
        fake.on("GET", "/metadata/v1/versions/minimum", support::Reply::json("{}", 404));
        // The items come as b before a, so the sorted output expected from list can't be the
        // platform's order passed through.
        fake.on("GET", "/config/v1/catalogs",
                support::Reply::json(R"({"results":{"items":[)" + catalogDocument("zri:ostrel-dev:data:::b", "b") +
                                     "," + catalogDocument("zri:ostrel-dev:data:::a", "a") + "]}}"));
        fake.onPrefix("POST", "/account/", [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
        fake.on("PATCH", "/marketplace/v2/catalogs/zri%3Aostrel-dev%3Adata%3A%3A%3Ac1",
                support::Reply::json(R"({"id":"t","status":"SUCCESS"})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    // Every call makes a new runner, but the home folder and configuration are those of the
    // fixture, so successive runs in a test see the same files.
    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args);
    }

    // Counts over the whole test, not over the last run: three creations give 3.
    std::size_t count(const std::string& method, const std::string& path) {
        return service_.platform().count(method, path);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(CatalogCommandsE2e, CreateInEveryFormat) {
    const std::vector<std::string> base{"catalog", "create", "cat1", "N", "--summary", "S", "--description", "D"};
    struct Case {
        std::string flag;
        std::string out;
    };
    for (const auto& c : std::vector<Case>{{"", "Catalog " + CREATED + " has been created\n"},
                                           {"--quiet", CREATED + "\n"},
                                           {"--json", "{\"zri\": \"" + CREATED + "\"}\n"}}) {
        std::vector<std::string> args = base;
        if (!c.flag.empty()) args.push_back(c.flag);
        const RunResult r = qev(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(plain(r.out), c.out);
    }
    // One creation and one sharing of permissions for each of the three runs, whatever the output
    // format.
    EXPECT_EQ(count("POST", "/config/v1/catalogs"), 3u);
    EXPECT_EQ(count("POST", "/account/v1/user/u/authorization/share/permissions"), 3u);
}

TEST_F(CatalogCommandsE2e, DefinitionFilesWithBadValuesAreRefused) {
    struct Case {
        std::string file;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"summary":"S","description":"D","automaticVersionDeletion":{"numberOfVersionsToKeep":"many"}})",
              "Couldn't parse the catalog configuration "},
             {R"({"summary":"S","description":"D","automaticVersionDeletion":{"ttlDays":0}})",
              "Couldn't parse the catalog configuration "},
         }) {
        // Both cases overwrite the same file. The path is kept because the message must end in it,
        // right after the blank that closes c.message.
        const std::string path = home_.write("bad.json", c.file).string();
        const RunResult r = qev({"catalog", "create", "cat1", "N", "--config", path});
        EXPECT_EQ(r.exitCode, 3) << c.file;
        EXPECT_THAT(r.err, HasSubstr(c.message + path));
    }
    // The refusal comes before the creation request, so a bad file leaves nothing behind on the
    // platform.
    EXPECT_EQ(count("POST", "/config/v1/catalogs"), 0u);
}

TEST_F(CatalogCommandsE2e, ShowListAndUpdate) {
    RunResult r = qev({"catalog", "show", CATALOG, "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Compared without plain(), so that even a stray console attribute would fail the quiet run.
    EXPECT_EQ(r.out, "");
    r = qev({"catalog", "show", CATALOG});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(plain(r.out), HasSubstr("metadata version         -1\n"));
    EXPECT_THAT(plain(r.out), HasSubstr("Use qev catalog layer show " + CATALOG +
                                        " <layer ID> to display more information about a layer\n"));

    r = qev({"catalog", "list", "--quiet"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "zri:ostrel-dev:data:::a\nzri:ostrel-dev:data:::b\n");

    r = qev({"catalog", "update", CATALOG, "--summary", "New", "--marketplace-ready", "true"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(plain(r.out), "Please wait until the catalog is updated. This may take several minutes\nCatalog " +
                                CATALOG + " has been updated\n");
    // The summary travels in the PUT of the configuration, the marketplace flag in a PATCH to
    // another API, hence one request of each.
    EXPECT_EQ(count("PUT", CONFIG), 1u);
    EXPECT_EQ(count("PATCH", "/marketplace/v2/catalogs/zri%3Aostrel-dev%3Adata%3A%3A%3Ac1"), 1u);

    // Must follow the successful update, which needs the 200 from SetUp. From here on the catalog
    // is gone for the binary, and the update ends with exit code 4.
    service_.platform().on("HEAD", CONFIG, support::Reply::json("", 404));
    r = qev({"catalog", "update", CATALOG, "--summary", "New"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_THAT(plain(r.err), HasSubstr("Catalog " + CATALOG + " does not exist"));
}

}  // namespace

}  // namespace catalog_commands_test
