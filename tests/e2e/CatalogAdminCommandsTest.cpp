// catalog delete, inspect, dependency list, permission grant, revoke and list, and version delete: the shipped binary
// against the fake platform, with their requests, outputs, messages and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/text/PercentEncoding.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string CATALOG = "zri:ostrel-dev:data:::c1";
const std::string CONFIG = "/config/v1/catalogs/" + CATALOG;

// Resource names as the binary writes them into a pipe: without colours.
std::string styled(const std::string& zri) {
    // The expected text comes from the program's own formatter, so a change to how names are shown
    // does not break these tests; they check the message around the name.
    return ostrel::platform::cli::ConsoleFormatHelper(false).formatZri(zri);
}

// Gives each test a fake platform on which the catalog exists and the operations succeed. Tests
// replace single routes to provoke a failure and read the recorded requests to see what the binary
// sent.
class CatalogAdminCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        std::string apis = "[";
        for (const auto& api : std::vector<std::pair<std::string, std::string>>{
                 {"config", "v1"}, {"metadata", "v1"}, {"account", "v1"}, {"account", "v1.1"}}) {
            // The text already holds "[", so a size above 1 means that an entry precedes this one
            // and a comma is due. The first entry gets the base URL url + "/config/v1".
            if (apis.size() > 1) apis += ",";
            apis += R"({"api":")" + api.first + R"(","version":")" + api.second + R"(","baseURL":")" + url + "/" +
                    api.first + "/" + api.second + R"(","parameters":{}})";
        }
        apis += "]";
        fake.on("GET", "/lookup/v1/platform/apis", support::Reply::json(apis));
        // The account service is also looked up by version. Both are needed, because granting and
        // revoking use paths under v1 as well as v1.1.
        for (const char* version : {"v1", "v1.1"}) {
            fake.on("GET", std::string("/lookup/v1/platform/apis/account/") + version,
                    support::Reply::json(R"([{"api":"account","version":")" + std::string(version) +
                                         R"(","baseURL":")" + url + "/account/" + version + R"("}])"));
        }
        // Every resource gets the same list as the platform. The handler holds its own copy of
        // apis, since it runs after SetUp has returned and the local string is gone.
        fake.onPrefix("GET", "/lookup/v1/resources/",
                      [apis](const support::RecordedRequest&) { return support::Reply::json(apis); });
        // The catalog's existence is decided by this answer: a test that wants it missing replaces
        // the 200 with a 404.
        fake.on("HEAD", CONFIG, support::Reply::json("", 200));
        fake.on("GET", CONFIG,
                support::Reply::json(R"({"version":3,"zri":")" + CATALOG +
                                     R"(","id":"c1","name":"N","summary":"S","description":"D",)"
                                     R"("created":"2021-03-04T05:06:07Z","layers":[]})"));
        // Deletion is answered as accepted with 202 and a status address. The next route reports
        // success there straight away, so no test has to wait for the deletion to finish.
        fake.on("DELETE", CONFIG, support::Reply::json(R"({"href":")" + url + R"(/config/v1/status/d"})", 202));
        fake.on("GET", "/config/v1/status/d", support::Reply::json(R"({"status":"success"})"));
        fake.on("GET", "/metadata/v1/versions/latest", support::Reply::json(R"({"version":12})"));
        fake.on("GET", "/metadata/v1/versions",
                support::Reply::json(R"({"versions":[{"version":12,"timestamp":1,"dependencies":)"
                                     R"([{"zri":"zri:ostrel:data::org1:base","version":7,"direct":true}],)"
                                     R"("partitionCounts":{}}]})"));
        fake.on("POST", "/metadata/v1/versions/minimum", support::Reply::json("", 204));
        // Any POST or DELETE below /account/ succeeds, even one with a wrong path. The exit code
        // therefore proves little about these requests, and the tests compare accountCalls() as
        // well.
        fake.onPrefix("POST", "/account/", [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
        fake.onPrefix("DELETE", "/account/",
                      [](const support::RecordedRequest&) { return support::Reply::json("", 204); });
        fake.onPrefix("GET", "/account/v1.1/grants/resources/", [](const support::RecordedRequest&) {
            return support::Reply::json(
                R"({"data":[{"entityId":{"id":"u1","zri":"zri:ostrel:account::u1","type":"user"},)"
                R"("permissions":[{"action":"manageResource"}]}]})");
        });
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args);
    }

    // "METHOD path?query" of the grants and sharing requests, decoded, in order.
    std::vector<std::string> accountCalls() {
        std::vector<std::string> calls;
        for (const auto& request : service_.platform().requests()) {
            // Searching from position 0 matches only at the start of the path. A lookup such as
            // /lookup/v1/platform/apis/account/v1 contains "/account/" too, but further in, and is
            // skipped.
            if (request.path.rfind("/account/", 0) != 0) continue;
            // A path or query that cannot be decoded appears as "?", so it shows up as a mismatch
            // in the comparison instead of vanishing from the list.
            calls.push_back(
                request.method + " " + base::text::percentDecodeStrict(request.path).value_or("?") +
                (request.query.empty() ? "" : "?" + base::text::percentDecodeStrict(request.query).value_or("?")));
        }
        return calls;
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(CatalogAdminCommandsE2e, DeleteAndInspect) {
    const auto removed = qev({"catalog", "delete", CATALOG});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "Catalog " + styled(CATALOG) + " has been removed\n");
    // The same catalog can be deleted again because the fake keeps no state: its HEAD route still
    // answers 200.
    const auto quiet = qev({"catalog", "delete", CATALOG, "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");

    const auto inspected = qev({"catalog", "inspect", CATALOG});
    EXPECT_EQ(inspected.exitCode, 0) << inspected.err;
    const ostrel::platform::cli::ConsoleFormatHelper format(false);
    EXPECT_EQ(inspected.out,
              format.formatWarningMessage("Cannot open browser. Manually navigate to "
                                          "https://stg.platform.ostrel.example/data/" +
                                          CATALOG) +
                  "\n" + format.formatNoteMessage("Your platform user must have read access to " + CATALOG) + "\n");

    // Replaces the route from SetUp for the rest of the test, so the successful commands have to
    // come before this line.
    service_.platform().on("HEAD", CONFIG, support::Reply::json("", 404));
    const auto missing = qev({"catalog", "delete", CATALOG});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_THAT(missing.err, HasSubstr("Catalog " + styled(CATALOG) + " does not exist"));
}

TEST_F(CatalogAdminCommandsE2e, GrantRevokeAndListPermissions) {
    const auto granted = qev({"catalog", "permission", "grant", CATALOG, "--user", "u1", "--share"});
    EXPECT_EQ(granted.exitCode, 0) << granted.err;
    EXPECT_EQ(granted.out, "Granted share access for a user u1 to the catalog " + styled(CATALOG) + "\n");
    // ElementsAre demands exactly this one call, so an additional grant request would fail the
    // test too.
    EXPECT_THAT(accountCalls(), ElementsAre("POST /account/v1/user/u1/authorization/share/permissions"));

    // Drops the grant request from the records; otherwise it would stand first in the list
    // compared after the revoke.
    service_.platform().clearRecords();
    const auto revoked = qev({"catalog", "permission", "revoke", CATALOG, "--user", "u1", "--share", "--quiet"});
    EXPECT_EQ(revoked.exitCode, 0) << revoked.err;
    EXPECT_EQ(revoked.out, "");
    const std::string grants = "/account/v1.1/grants/resources/";
    // Revoking takes four requests in this order. The v1.1 grants are removed for the catalog
    // itself and for CATALOG + ":*", then the v1 permissions for the same two names. Dropping
    // either ":*" request would leave that entry in place.
    EXPECT_THAT(accountCalls(),
                ElementsAre("DELETE " + grants + CATALOG + "/entities/u1/actions/share?entityType=user",
                            "DELETE " + grants + CATALOG + ":*/entities/u1/actions/share?entityType=user",
                            "DELETE /account/v1/permissions?zri=" + CATALOG + "&userId=u1",
                            "DELETE /account/v1/permissions?zri=" + CATALOG + ":*&userId=u1"));

    const auto listed = qev({"catalog", "permission", "list", CATALOG, "--json"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    const auto grant = boost::json::parse(listed.out).at("entityGrants").as_array().at(0).as_object();
    // The service reports the action as "manageResource", and the listing shows it under the
    // shorter name that matches the --manage option.
    EXPECT_EQ(grant.at("permissions").as_array().at(0).at("action").as_string(), "manage");

    const auto refused = qev({"catalog", "permission", "grant", CATALOG, "--user", "u1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("You must specify at least one of the permissions --read, --write, --manage"));
}

TEST_F(CatalogAdminCommandsE2e, DependencyListAndVersionDelete) {
    const auto dependencies = qev({"catalog", "dependency", "list", CATALOG, "--quiet"});
    EXPECT_EQ(dependencies.exitCode, 0) << dependencies.err;
    // The quiet form prints just the name of each dependency, without the version 7 and the direct
    // flag that the service also returned.
    EXPECT_EQ(dependencies.out, "zri:ostrel:data::org1:base\n");

    // A leading plus sign is accepted as part of the number, and the message shows the parsed
    // value 42 instead of the text as typed.
    const auto deleted = qev({"catalog", "version", "delete", CATALOG, "+42"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Successfully deleted catalog versions less than 42\n");
    EXPECT_EQ(service_.platform().count("POST", "/metadata/v1/versions/minimum"), 1u);

    const auto refused = qev({"catalog", "version", "delete", CATALOG, "4.0"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("The provided version value [4.0] cannot be parsed to Long"));
    // Still 1 from the deletion above: "4.0" is no whole number and was turned down before any
    // request that would raise the minimum version.
    EXPECT_EQ(service_.platform().count("POST", "/metadata/v1/versions/minimum"), 1u);
}

}  // namespace
