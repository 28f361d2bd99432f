// "resource link availability create", "update", "show", "delete" and "list" in process against the fake account and
// schema services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../project/ProjectCommandsFixture.h"

namespace resource_link_availability_test {

namespace {

using namespace qev::test::project;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Covers the commands that offer a resource for linking to one project or to the whole realm. The
// kind of resource picks the service: catalog resources and templates go to the account service,
// schemas and artifacts to the schema service. The target is a project ZRI, a realm ZRI or the
// word all-projects, which is turned into the realm's ZRI by a lookup. The fixtures answer by
// method and path, and the tests compare output, paths and bodies. The list tests have their own
// fixture with two pages.
const std::string CATALOG = "zri:ostrel:data::myrealm:roads";
const std::string TEMPLATE = "zri:ostrel:pipeline-template::myrealm:t1";
const std::string SCHEMA = "zri:ostrel:schema::myrealm:com.example:roads:1.0.0";
const std::string ARTIFACT = "zri:ostrel:artifact::myrealm:com.example:tool:1.0.0";
const std::string REALM = "zri:ostrel-dev:account::myrealm:realm/myrealm";
// Create and list use this path as it is; update, show and delete append the encoded target as one
// more segment.
const std::string LINKABLE = "/account/v1.1/resources/" + encodedSegment(CATALOG) + "/linkable";
const std::string SCHEMA_LINKABLE = "/artifact/v1/schema/" + encodedSegment(SCHEMA) + "/linkable";

// Answers creation, update and deletion for both services by path prefix, so one fixture serves
// every resource name and target. There is no GET answer for links here; the show test registers
// its own.
class ResourceLinkAvailability : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // The answers echo the request's body.
        platform().onPrefix("POST", "/account/v1.1/resources/",
                            [](const support::RecordedRequest& request) { return support::Reply::json(request.body); });
        // The update is answered with 204 and no body, so whatever the command prints afterwards
        // has to come from its own request.
        platform().onPrefix("PUT", "/account/v1.1/resources/",
                            [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        platform().onPrefix("DELETE", "/account/v1.1/resources/",
                            [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        // The schema service returns a fixed answer in a different form from the account service,
        // so the schema tests look at the request body rather than the output.
        platform().onPrefix("POST", "/artifact/v1/schema/", [](const support::RecordedRequest&) {
            return support::Reply::json(R"({"allowedActions":["readResource"],"realm":"myrealm"})");
        });
        platform().onPrefix("DELETE", "/artifact/v1/schema/",
                            [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
    }
    // Counts the lookups that tell the command its realm. They are counted apart because calls()
    // does not list them: a create shows one POST there although a lookup was made as well.
    std::size_t realmLookups() const { return requestsTo("GET", "/account/v1/app/me").size(); }
};

TEST_F(ResourceLinkAvailability, CreateSendsTheDefaultActionOfTheResourceKind) {
    // No --actions is given, so the default has to appear in the body: readResource for a catalog
    // resource, and read for the template further down.
    const auto result = run({"resource", "link", "availability", "create", CATALOG, "--available-to", PROJECT});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Resource " + zriText(CATALOG) + " has been made available for linking to the project " +
                              zriText(PROJECT) + "\n");
    ASSERT_THAT(calls(), ElementsAre("POST " + LINKABLE));
    EXPECT_EQ(json(requestsTo("POST", LINKABLE).at(0).body), json(R"({"resource":")" + CATALOG + R"(","projectZri":")" +
                                                                  PROJECT + R"(","allowedActions":["readResource"]})"));
    // The realm is asked for although the target is a project.
    EXPECT_EQ(realmLookups(), 1u);

    platform().clearRecords();
    // ALL-PROJECTS is accepted in capitals and after an equals sign. The body then carries
    // realmZri in place of projectZri.
    const auto templated =
        run({"resource", "link", "availability", "create", TEMPLATE, "--available-to=ALL-PROJECTS", "--quiet"});
    ASSERT_EQ(templated.exitCode, 0) << templated.err;
    // The quiet form prints the actions instead of the sentence, under a heading without bold.
    EXPECT_EQ(templated.out, "\nallowed actions\nread\n\n");
    const std::string templateLinkable = "/account/v1.1/resources/" + encodedSegment(TEMPLATE) + "/linkable";
    EXPECT_EQ(json(requestsTo("POST", templateLinkable).at(0).body),
              json(R"({"resource":")" + TEMPLATE + R"(","realmZri":")" + REALM + R"(","allowedActions":["read"]})"));

    EXPECT_EQ(run({"resource", "link", "availability", "create", TEMPLATE, "--available-to", "all-projects"}).out,
              "Resource " + zriText(TEMPLATE) + " has been made available for linking to all projects in the realm\n");
    // The --actions option takes several values, ending at the next option. The given list
    // replaces the default instead of adding to it. As the fake echoes the body, the printed
    // actions are the ones that were sent.
    const auto given = run({"resource", "link", "availability", "create", CATALOG, "--available-to", PROJECT,
                            "--actions", "read", "write", "--json"});
    EXPECT_EQ(json(given.out).at("allowedActions"), json(R"(["read","write"])"));
}

TEST_F(ResourceLinkAvailability, CreateOfASchemaSendsTheTargetAlone) {
    // Realm-wide first: all-projects must arrive as the realm's full ZRI, under the key realmZri.
    ASSERT_EQ(run({"resource", "link", "availability", "create", SCHEMA, "--available-to", "all-projects", "--actions",
                   "write"})
                  .exitCode,
              0);
    ASSERT_THAT(calls(), ElementsAre("POST " + SCHEMA_LINKABLE));
    // The schema service's body names the one target; the other stays null.
    const auto realmWide = json(requestsTo("POST", SCHEMA_LINKABLE).at(0).body).as_object();
    // The added quotes make the plain name a JSON string, so that json() can parse it for the
    // comparison.
    EXPECT_EQ(realmWide.at("realmZri"), json('"' + REALM + '"'));
    // A missing key and a null both count as not set, so the test does not depend on how the body
    // is written out. The schema service's key is "project", not "projectZri".
    EXPECT_TRUE(!realmWide.contains("project") || realmWide.at("project").is_null());
    // Needed because at(0) below would otherwise still return the realm-wide body.
    platform().clearRecords();
    ASSERT_EQ(run({"resource", "link", "availability", "create", SCHEMA, "--available-to", PROJECT}).exitCode, 0);
    const auto toProject = json(requestsTo("POST", SCHEMA_LINKABLE).at(0).body).as_object();
    EXPECT_EQ(toProject.at("project"), json('"' + PROJECT + '"'));
    EXPECT_TRUE(!toProject.contains("realmZri") || toProject.at("realmZri").is_null());
}

TEST_F(ResourceLinkAvailability, UpdatePutsTheActionsAndPrintsWhatItSent) {
    // Update is told its actions explicitly; leaving them out is refused, as the last test of this
    // fixture shows. The success sentence is the same as for create.
    const auto result =
        run({"resource", "link", "availability", "update", CATALOG, "--available-to", PROJECT, "--actions", "read"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Resource " + zriText(CATALOG) + " has been made available for linking to the project " +
                              zriText(PROJECT) + "\n");
    // The target is part of the path, and the body checked next repeats it in projectZri.
    ASSERT_THAT(calls(), ElementsAre("PUT " + LINKABLE + "/" + encodedSegment(PROJECT)));
    const auto body = json(requestsTo("PUT", LINKABLE + "/" + encodedSegment(PROJECT)).at(0).body);
    EXPECT_EQ(body,
              json(R"({"resource":")" + CATALOG + R"(","projectZri":")" + PROJECT + R"(","allowedActions":["read"]})"));
    // Unlike create, update does not ask for the realm when the target is a project.
    EXPECT_EQ(realmLookups(), 0u);

    // The 204 answer holds no JSON, so the printed object is the request body, here with realmZri
    // because the target is the whole realm.
    const auto printed = run({"resource", "link", "availability", "update", CATALOG, "--available-to", "all-projects",
                              "--actions", "read", "write", "--json"});
    EXPECT_EQ(json(printed.out), json(R"({"resource":")" + CATALOG + R"(","realmZri":")" + REALM +
                                      R"(","allowedActions":["read","write"]})"));
    // The records were not cleared since the first update, so the last call is the one to compare.
    EXPECT_EQ(calls().back(), "PUT " + LINKABLE + "/" + encodedSegment(REALM));
    EXPECT_EQ(run({"resource", "link", "availability", "update", CATALOG, "--available-to", PROJECT, "--actions", "a",
                   "b", "--quiet"})
                  .out,
              "\nallowed actions\na\nb\n\n");
}

TEST_F(ResourceLinkAvailability, ShowPrintsTheTargetItHas) {
    // The projectZri of null must not produce a row: the output expected below has resource,
    // realmZri and allowedActions.
    platform().on("GET", LINKABLE + "/" + encodedSegment(REALM),
                  support::Reply::json(R"({"resource":")" + CATALOG + R"(","realmZri":")" + REALM +
                                       R"(","projectZri":null,"allowedActions":["read","write"]})"));
    const auto result = run({"resource", "link", "availability", "show", CATALOG, "--available-to", "all-projects"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Labels are padded to 25 before the bold styling is applied, so the style codes do not count
    // towards the width.
    const auto label = [](const std::string& text) { return boldText(H::padRight(text, 25)); };
    EXPECT_EQ(result.out, "\n" + label("resource") + zriText(CATALOG) + "\n" + label("realmZri") + zriText(REALM) +
                              "\n" + label("allowedActions") + "read, write\n\n");
    // Quiet keeps the allowedActions row alone, with its label padded but not bold. Here the
    // actions are joined with a comma and a space, while the list command uses a bare comma.
    EXPECT_EQ(
        run({"resource", "link", "availability", "show", CATALOG, "--available-to", "all-projects", "--quiet"}).out,
        "\n" + H::padRight("allowedActions", 25) + "read, write\n\n");
}

TEST_F(ResourceLinkAvailability, DeleteNamesTheRealmWideRemovalWithItsNote) {
    // The target is given as the realm's ZRI rather than the word, and gets the same realm-wide
    // sentence plus the note.
    const auto result = run({"resource", "link", "availability", "delete", CATALOG, "--available-to", REALM});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Resource " + zriText(CATALOG) +
                              " has been made unavailable for linking for all projects in the realm\n" +
                              H(true).formatNoteMessage("Any direct project specific resource link availability is "
                                                        "not affected") +
                              "\n");
    EXPECT_THAT(calls(), ElementsAre("DELETE " + LINKABLE + "/" + encodedSegment(REALM)));

    platform().clearRecords();
    // An artifact uses the schema service's path too, so "schema" stands in the path while the
    // name says "artifact".
    const auto artifact = run({"resource", "link", "availability", "delete", ARTIFACT, "--available-to", PROJECT});
    ASSERT_EQ(artifact.exitCode, 0) << artifact.err;
    EXPECT_EQ(artifact.out, "Resource " + zriText(ARTIFACT) + " has been made unavailable for linking to the project " +
                                zriText(PROJECT) + "\n");
    EXPECT_THAT(calls(), ElementsAre("DELETE /artifact/v1/schema/" + encodedSegment(ARTIFACT) + "/linkable/" +
                                     encodedSegment(PROJECT)));
    EXPECT_EQ(run({"resource", "link", "availability", "delete", CATALOG, "--available-to", PROJECT, "--quiet"}).out,
              "");
}

TEST_F(ResourceLinkAvailability, RefusesBeforeAnyLinkRequest) {
    // Update is refused for schemas and artifacts alike, although create and delete accept a
    // resource of the schema service. Values that fail while the options are read exit with 1,
    // such as the target "p1" or an empty one; an unsupported or malformed resource exits with 3.
    expectRefusedBeforeAnyRequest({
        {{"resource", "link", "availability", "update", ARTIFACT, "--available-to", PROJECT, "--actions", "read"},
         3,
         "The schema resource type is not supported by the command"},
        {{"resource", "link", "availability", "update", SCHEMA, "--available-to", PROJECT, "--actions", "read"},
         3,
         "The schema resource type is not supported by the command"},
        {{"resource", "link", "availability", "create", CATALOG, "--available-to", "p1"},
         1,
         "The value can either be \"all-projects\""},
        {{"resource", "link", "availability", "show", CATALOG, "--available-to="}, 1, "parameter cannot be empty"},
        {{"resource", "link", "availability", "update", CATALOG, "--available-to", PROJECT}, 1, "--actions"},
        {{"resource", "link", "availability", "delete", "roads", "--available-to", PROJECT}, 3, "roads"},
        {{"resource", "link", "availability", "list", CATALOG, "--limit", "-1"}, 1, "should be positive"},
    });
}

// Serves three entries over two pages: a project and another realm first, then REALM. The second
// entry has an empty projectZri and no allowedActions, to test how such a row is printed.
class ResourceLinkAvailabilityList : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        platform().on("GET", LINKABLE, [](const support::RecordedRequest& request) {
            // Compares the whole query, so the second request must carry the token and nothing
            // else. With any further parameter the first page would be served again, with the same
            // token.
            if (request.query == "pageToken=next") {
                return support::Reply::json(R"({"items":[{"resource":"r","realmZri":")" + REALM +
                                            R"(","allowedActions":["read"]}]})");
            }
            return support::Reply::json(R"({"pageToken":"next","items":[{"resource":"r","projectZri":")" + PROJECT +
                                        R"(","allowedActions":["read","write"]},{"resource":"r","projectZri":"",)"
                                        R"("realmZri":"zri:ostrel-dev:account::myrealm:realm/x"}]})");
        });
    }
};

TEST_F(ResourceLinkAvailabilityList, FollowsPageTokensUpToTheLimit) {
    const auto result = run({"resource", "link", "availability", "list", CATALOG});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The longest name in the list is REALM with 45 characters, which makes the column 45 + 5 = 50
    // wide.
    const int width = static_cast<int>(REALM.size()) + 5;
    // An empty projectZri counts as missing, so the second row shows its realmZri. Its missing
    // actions leave the last column empty.
    EXPECT_EQ(result.out, boldText(H::padRight("ZRI", width)) + boldText("allowed actions") + "\n" +
                              zriText(H::padRight(PROJECT, width)) + "read,write\n" +
                              zriText(H::padRight("zri:ostrel-dev:account::myrealm:realm/x", width)) + "\n" +
                              zriText(H::padRight(REALM, width)) + "read\n\n" + "Use " +
                              boldText("qev resource link availability show <resource ZRI> [command options]") +
                              " to display more information about the resource availability\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + LINKABLE, "GET " + LINKABLE + "?pageToken=next"));

    platform().clearRecords();
    // The limit cuts within the first page, which holds two entries, and the token it offers is
    // then not followed.
    EXPECT_EQ(run({"resource", "link", "availability", "list", CATALOG, "--limit", "1", "--quiet"}).out,
              "\n" + PROJECT + "\n\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + LINKABLE));
    platform().clearRecords();
    const auto none = run({"resource", "link", "availability", "list", CATALOG, "--limit=0"});
    // Without rows the column shrinks to 0 + 5, and the closing hint about the show command is
    // left out.
    EXPECT_EQ(none.out, boldText(H::padRight("ZRI", 5)) + boldText("allowed actions") + "\n");
    // The first page is asked for even so.
    EXPECT_THAT(calls(), ElementsAre("GET " + LINKABLE));
    EXPECT_EQ(run({"resource", "link", "availability", "list", CATALOG, "--limit=0", "--quiet"}).out, "");
    // Without a limit the JSON form collects both pages under "resources", 2 + 1 = 3 entries.
    EXPECT_EQ(json(run({"resource", "link", "availability", "list", CATALOG, "--json"}).out)
                  .at("resources")
                  .as_array()
                  .size(),
              3u);
}

}  // namespace

}  // namespace resource_link_availability_test
