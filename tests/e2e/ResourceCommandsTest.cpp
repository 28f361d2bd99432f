// The "resource" commands and the "project resource" group of the shipped binary against the fake account and schema
// services: requests, outputs, refusals with their exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace resource_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

const std::string PROJECT = "zri:ostrel:authorization::myrealm:project/p1";
// The project ZRI percent-encoded as one path segment: each ":" becomes %3A and the "/" before p1
// becomes %2F, so that slash cannot split the path. The encoded constants are written out by hand,
// so a change to a plain ZRI must be repeated in its encoded twin.
const std::string PROJECT_PATH = "/account/v1.1/projects/zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Aproject%2Fp1";
const std::string CATALOG = "zri:ostrel:data::myrealm:roads";
const std::string CATALOG_SEGMENT = "zri%3Aostrel%3Adata%3A%3Amyrealm%3Aroads";
const std::string SCHEMA = "zri:ostrel:schema::myrealm:com.example:roads:1.0.0";
const std::string SCHEMA_SEGMENT = "zri%3Aostrel%3Aschema%3A%3Amyrealm%3Acom.example%3Aroads%3A1.0.0";

// Each test gets its own fake services, temporary home and config, because gtest builds a new
// fixture object per test. SetUp must finish before qev() is called, since config_ is empty until
// then.
class ResourceCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // The link test looks for this prefix in the Authorization header, which ties the request
        // to a token from the fake account service.
        service_.setTokenPrefix("bearer-e2e-");
        fake.serveEveryApi();
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"myrealm"})"));
        // The prefix route answers for whatever resource follows the project path, so a wrongly
        // encoded segment would still get a reply. The test catches that by asking for the exact
        // path afterwards.
        fake.onPrefix("POST", PROJECT_PATH + "/resources/", [](const support::RecordedRequest&) {
            return support::Reply::json(R"({"resource":"zri:ostrel:data::myrealm:roads","relation":"reference"})");
        });
        fake.on("POST", "/artifact/v1/schema/" + SCHEMA_SEGMENT + "/links",
                support::Reply::json(R"({"project":")" + PROJECT + R"("})"));
        fake.on("GET", "/account/v1.1/resourceTypes/catalog/actions",
                support::Reply::json(R"({"allowedActions":["readResource","writeResource"]})"));
        // Echoing the body back lets a test check what the command sent by reading its JSON
        // output.
        fake.on("POST", "/account/v1.1/resources/" + CATALOG_SEGMENT + "/linkable",
                [](const support::RecordedRequest& request) { return support::Reply::json(request.body); });
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    // Starts a fresh process on each call, so commands within a test share only the home
    // directory, the config and the fake's recorded requests.
    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(ResourceCommandsE2e, LinksACatalogAndASchemaToAProject) {
    const auto catalog = qev({"project", "resource", "link", PROJECT, CATALOG, "--external-id=e 1", "--quiet"});
    ASSERT_EQ(catalog.exitCode, 0) << catalog.err;
    EXPECT_EQ(catalog.out, CATALOG + "\n");
    const auto sent = service_.platform().requestsTo("POST", PROJECT_PATH + "/resources/" + CATALOG_SEGMENT);
    // Guards the sent[0] accesses below and also proves that the link was posted exactly once.
    ASSERT_EQ(sent.size(), 1u);
    // The space in "e 1" must arrive as %20, not as a plus sign.
    EXPECT_EQ(sent[0].query, "relation=reference&externalId=e%201");
    EXPECT_THAT(sent[0].header("Authorization").value_or(""), HasSubstr("bearer-e2e-"));

    // Both sides are parsed before comparing, so whitespace and key order in the output do not
    // matter.
    const auto schema = qev({"project", "resource", "link", PROJECT, SCHEMA, "--json"});
    ASSERT_EQ(schema.exitCode, 0) << schema.err;
    EXPECT_EQ(boost::json::parse(schema.out), boost::json::parse(R"({"project":")" + PROJECT + R"("})"));

    const auto refused = qev({"project", "resource", "link", PROJECT, SCHEMA, "--external-id", "e1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("External identifiers are not applicable for project schemas"));
    // 81 characters is one past the limit of 80. This refusal exits with 1, while the schema
    // refusal above exits with 3.
    const auto tooLong = qev({"project", "resource", "link", PROJECT, CATALOG, "--external-id", std::string(81, 'x')});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_THAT(tooLong.err, HasSubstr("--external-id length is more than 80 characters long"));
}

TEST_F(ResourceCommandsE2e, ListsActionsAndMakesACatalogLinkable) {
    const auto actions = qev({"resource", "action", "list", "catalog", "available-to-link", "--quiet"});
    ASSERT_EQ(actions.exitCode, 0) << actions.err;
    // With --quiet the heading is gone but its line break stays, hence the leading empty line.
    EXPECT_EQ(actions.out, "\nreadResource\nwriteResource\n\n");
    // The filter word available-to-link is translated to projectLinkingEnabled in the query. Using
    // at(0) makes a missing request throw and fail the test instead of reading out of bounds.
    EXPECT_EQ(service_.platform().requestsTo("GET", "/account/v1.1/resourceTypes/catalog/actions").at(0).query,
              "type=projectLinkingEnabled");
    // Not on a terminal: no styles.
    EXPECT_EQ(qev({"resource", "action", "list", "catalog", "project-enabled"}).out,
              "allowed actions\nreadResource\nwriteResource\n\n");
    // Filter values are case-sensitive: project-enabled was accepted just above.
    const auto badFilter = qev({"resource", "action", "list", "catalog", "Project-Enabled"});
    EXPECT_EQ(badFilter.exitCode, 3);
    EXPECT_THAT(badFilter.err, HasSubstr("Unsupported value Project-Enabled for required parameter <filter>"));

    const auto created =
        qev({"resource", "link", "availability", "create", CATALOG, "--available-to", "all-projects", "--json"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    // The fake echoes the request, so this is the body the command built: all-projects turns into
    // a realmZri, and readResource is filled in although no --actions was given.
    EXPECT_EQ(boost::json::parse(created.out),
              boost::json::parse(R"({"resource":")" + CATALOG +
                                 R"(","realmZri":"zri:ostrel-dev:account::myrealm:realm/myrealm",)"
                                 R"("allowedActions":["readResource"]})"));
    const auto artifact = qev({"resource", "link", "availability", "update", "zri:ostrel:artifact::myrealm:a:b:1",
                               "--available-to", PROJECT, "--actions", "read"});
    EXPECT_EQ(artifact.exitCode, 3);
    EXPECT_THAT(artifact.err, HasSubstr("The schema resource type is not supported by the command"));
    // A pipeline-template ZRI is well formed but names a service this command does not take, so it
    // is refused with exit code 3.
    const auto home = qev({"resource", "project", "add", "zri:ostrel:pipeline-template::myrealm:t1", PROJECT});
    EXPECT_EQ(home.exitCode, 3);
    EXPECT_THAT(home.err, HasSubstr("Invalid ZRI service for requested catalog resource : "));
}

}  // namespace

}  // namespace resource_commands_test
