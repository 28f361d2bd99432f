// "resource project add", "remove" and "list" in process against the fake account and schema services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../project/ProjectCommandsFixture.h"

namespace {

using namespace qev::test::project;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks how a resource is given a home project, taken out of it, and listed with its projects.
// Adding and removing go two ways: a catalog resource through the project service's resources
// path, a schema version through the schema service's projectHome path. Listing asks the account
// service and follows page tokens until the limit is met. The fixtures register the answers, and
// the tests then compare the console text with the recorded requests and bodies.
const std::string CATALOG = "zri:ostrel:data::myrealm:roads";
const std::string SCHEMA = "zri:ostrel:schema::myrealm:com.example:roads";
// Built from SCHEMA, and used in turn by PROJECT_HOME, so the three must stay in this order:
// constants in one source file are initialized from top to bottom.
const std::string SCHEMA_VERSION = SCHEMA + ":1.0.0";
const std::string TEMPLATE = "zri:ostrel:pipeline-template::myrealm:t1";
const std::string PROJECT_HOME = "/artifact/v1/schema/" + encodedSegment(SCHEMA_VERSION) + "/projectHome";

class ResourceHomeProject : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // The answer is a list with one item, while the command's --json output is expected to be
        // that item alone, without the "items" wrapper.
        platform().on("POST", PROJECT_PATH + "/resources",
                      support::Reply::json(R"({"items":[{"resource":")" + CATALOG + R"(","project":")" + PROJECT +
                                           R"(","relation":"home","type":"catalog"}]})"));
        // A prefix, because the encoded resource name follows as the last path segment. The 204
        // answer has no body, so the removal has to succeed without one.
        platform().onPrefix("DELETE", PROJECT_PATH + "/resources/",
                            [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        platform().on("PUT", PROJECT_HOME, support::Reply::json(R"({"project":")" + PROJECT + R"("})"));
        platform().on("DELETE", PROJECT_HOME, support::Reply::json("{}"));
    }
};

TEST_F(ResourceHomeProject, AddsACatalogHomeThroughTheProjectService) {
    const auto result = run({"resource", "project", "add", CATALOG, PROJECT});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "\nResource " + zriText(CATALOG) + " has been added to the project " + zriText(PROJECT) +
                              "\n\nUse " + boldText("qev project resource list <project ZRI> [command options]") +
                              " to display more information about the list of resources in a project\n");
    // Relation and type travel in the query, and the body checked next names just the resource.
    // The assertion stops the test before at(0) if the request was not sent.
    ASSERT_THAT(calls(), ElementsAre("POST " + PROJECT_PATH + "/resources?relation=home&type=catalog"));
    EXPECT_EQ(json(requestsTo("POST", PROJECT_PATH + "/resources").at(0).body),
              json(R"({"items":[{"resource":")" + CATALOG + R"("}]})"));
    EXPECT_EQ(
        json(run({"resource", "project", "add", CATALOG, PROJECT, "--json"}).out),
        json(R"({"resource":")" + CATALOG + R"(","project":")" + PROJECT + R"(","relation":"home","type":"catalog"})"));
    EXPECT_EQ(run({"resource", "project", "add", CATALOG, PROJECT, "--quiet"}).out, "");
}

TEST_F(ResourceHomeProject, SchemasGoToTheSchemaService) {
    // The same command line as for a catalog resource. The service part of the ZRI, "schema"
    // instead of "data", sends it to the other service and changes the method from POST to PUT.
    ASSERT_EQ(run({"resource", "project", "add", SCHEMA_VERSION, PROJECT}).exitCode, 0);
    ASSERT_THAT(calls(), ElementsAre("PUT " + PROJECT_HOME));
    EXPECT_EQ(json(requestsTo("PUT", PROJECT_HOME).at(0).body), json(R"({"project":")" + PROJECT + R"("})"));

    // Clears the PUT so that the exact list of calls below holds the removal alone.
    platform().clearRecords();
    const auto removed = run({"resource", "project", "remove", SCHEMA_VERSION, PROJECT});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out,
              "Resource " + zriText(SCHEMA_VERSION) + " has been removed from the project " + zriText(PROJECT) + "\n");
    ASSERT_THAT(calls(), ElementsAre("DELETE " + PROJECT_HOME));
    EXPECT_EQ(requestsTo("DELETE", PROJECT_HOME).at(0).body, "");

    platform().clearRecords();
    // Back to a catalog name: the removal carries relation=home but, unlike the addition, no type.
    EXPECT_EQ(run({"resource", "project", "remove", CATALOG, PROJECT, "--quiet"}).out, "");
    EXPECT_THAT(calls(),
                ElementsAre("DELETE " + PROJECT_PATH + "/resources/" + encodedSegment(CATALOG) + "?relation=home"));
}

TEST_F(ResourceHomeProject, RefusesOtherKindsBeforeAnyRequest) {
    // The exit code depends on where a value is refused: "roads" gives 1 with add but 3 with
    // remove. The service name is compared with its case, so "Data" is not taken for "data". A
    // limit of -1 is refused, while 0 is accepted in the list test.
    expectRefusedBeforeAnyRequest({
        {{"resource", "project", "add", TEMPLATE, PROJECT},
         3,
         "Invalid ZRI service for requested catalog resource : " + TEMPLATE},
        {{"resource", "project", "remove", "zri:ostrel:Data::myrealm:roads", PROJECT},
         3,
         "Invalid ZRI service for requested catalog resource : zri:ostrel:Data::myrealm:roads"},
        {{"resource", "project", "add", "roads", PROJECT}, 1, "roads"},
        {{"resource", "project", "remove", "roads", PROJECT}, 3, "roads"},
        {{"resource", "project", "remove", CATALOG, ".."}, 3, "dot segment"},
        {{"resource", "project", "add", CATALOG, "."}, 1, "a resource name must begin with \"zri:\""},
        {{"resource", "project", "list", CATALOG, "--relation", "owner"},
         1,
         "Unsupported relation: owner\nSupported values are: [home, reference]"},
        {{"resource", "project", "list", CATALOG, "--limit", "-1"},
         1,
         "Parameter --limit should be positive (found -1)"},
    });
}

// Serves the projects in two pages, p1 first and then second and third, whatever relation or limit
// is asked for. Filtering is left to the query, so the tests see how the command itself cuts and
// prints what it receives.
class ResourceHomeProjectList : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // Registered under the name without ":1.0.0", so a request that kept the version would not
        // find this answer.
        platform().on("GET", "/account/v1.1/resources/" + encodedSegment(SCHEMA) + "/projects",
                      [](const support::RecordedRequest& request) {
                          // Searched for within the query, because the token arrives together with
                          // other parameters.
                          if (request.query.find("pageToken=p2") != std::string::npos) {
                              return support::Reply::json(
                                  R"({"items":[{"zri":"zri:ostrel:authorization::myrealm:project/second",)"
                                  R"("relation":"reference","allowedActions":["read","write"]},)"
                                  R"({"zri":"zri:ostrel:authorization::myrealm:project/third","relation":"home"}]})");
                          }
                          return support::Reply::json(
                              R"({"pageToken":"p2","items":[{"zri":"zri:ostrel:authorization::myrealm:project/p1",)"
                              R"("relation":"home","allowedActions":["read"]}]})");
                      });
    }
};

TEST_F(ResourceHomeProjectList, ListsTheProjectsOfTheSchemaWithoutItsVersion) {
    // The limit of 2 takes p1 from the first page and second from the next, and drops third. HOME
    // in capitals is accepted and sent as "home". The row with "reference" is still printed, since
    // the command does not filter the answer again.
    const auto result = run({"resource", "project", "list", SCHEMA_VERSION, "--relation", "HOME", "--limit", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string first = "zri:ostrel:authorization::myrealm:project/p1";
    const std::string second = "zri:ostrel:authorization::myrealm:project/second";
    // The ZRI column is the longest printed name plus 5: 48 + 5 = 53. The relation column follows
    // the same rule, "reference" giving 9 + 5 = 14.
    const int zriWidth = static_cast<int>(second.size()) + 5;
    EXPECT_EQ(result.out, boldText(H::padRight("ZRI", zriWidth)) + boldText(H::padRight("relation", 14)) +
                              boldText("allowed actions") + "\n" + zriText(H::padRight(first, zriWidth)) +
                              H::padRight("home", 14) + "read\n" + zriText(H::padRight(second, zriWidth)) +
                              H::padRight("reference", 14) + "read,write\n\n");
    const std::string path = "/account/v1.1/resources/" + encodedSegment(SCHEMA) + "/projects";
    // Both requests carry the full limit of 2, not the one project still wanted on the second
    // page.
    EXPECT_THAT(calls(),
                ElementsAre("GET " + path + "?includeNonMemberProjects=true&limit=2&relation=home",
                            "GET " + path + "?includeNonMemberProjects=true&limit=2&pageToken=p2&relation=home"));

    platform().clearRecords();
    // A schema name without a version leads to the same path. With no limit given, both pages are
    // printed, including third, which has no allowedActions.
    EXPECT_EQ(run({"resource", "project", "list", SCHEMA, "--cross-realm", "--quiet"}).out,
              first + "\n" + second + "\nzri:ostrel:authorization::myrealm:project/third\n");
    // Just the first request is looked at. It shows the default of limit=100 and the extra
    // parameter that --cross-realm adds.
    EXPECT_THAT(calls().front(), HasSubstr("includeCrossRealmProjects=true&includeNonMemberProjects=true&limit=100"));

    platform().clearRecords();
    // A limit of 0 still costs one request but prints no rows, so both padded columns shrink to 0
    // + 5.
    const auto none = run({"resource", "project", "list", SCHEMA, "--limit", "0"});
    EXPECT_EQ(none.out, boldText(H::padRight("ZRI", 5)) + boldText(H::padRight("relation", 5)) +
                            boldText("allowed actions") + "\n\n");
    EXPECT_EQ(calls().size(), 1u);
    // The JSON form gathers both pages under "projects", 1 + 2 = 3 entries.
    EXPECT_EQ(json(run({"resource", "project", "list", SCHEMA, "--json"}).out).at("projects").as_array().size(), 3u);
}

}  // namespace
