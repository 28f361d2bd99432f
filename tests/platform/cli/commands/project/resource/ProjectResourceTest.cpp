// "project resource link", "unlink", "list" and "availability list" in process against the fake account and schema
// services.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ProjectCommandsFixture.h"

namespace project_resource_test {

namespace {

using namespace qev::test::project;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The paths below are built from these two identifiers, so the identifiers must stay above them to
// be initialized first. The service part of the ZRI, "data" or "schema", decides which of the two
// paths a command uses.
const std::string CATALOG = "zri:ostrel:data::myrealm:roads";
const std::string SCHEMA = "zri:ostrel:schema::myrealm:com.example:roads:1.0.0";
const std::string RESOURCE_PATH = PROJECT_PATH + "/resources/" + encodedSegment(CATALOG);
const std::string SCHEMA_PATH = "/artifact/v1/schema/" + encodedSegment(SCHEMA);

// Answers link and unlink requests for both services. The routes that end in an encoded identifier
// are matched by prefix, so a test can use a resource that has no route of its own; the path for
// linking a schema is fixed and is matched exactly. The tests then compare calls(), which shows
// the path with its query, and the recorded body.
class ProjectResourceLink : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // The reply names the roads catalog whatever resource is in the path, so a test that
        // compares the printed JSON has to link CATALOG.
        platform().onPrefix("POST", PROJECT_PATH + "/resources/", [](const support::RecordedRequest&) {
            return support::Reply::json(
                R"({"resource":"zri:ostrel:data::myrealm:roads","relation":"reference","allowedActions":["read"]})");
        });
        platform().onPrefix("DELETE", PROJECT_PATH + "/resources/",
                            [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        platform().on("POST", SCHEMA_PATH + "/links", support::Reply::json(R"({"project":")" + PROJECT + R"("})"));
        platform().onPrefix("DELETE", SCHEMA_PATH + "/links/",
                            [](const support::RecordedRequest&) { return support::Reply::json("{}"); });
    }
};

TEST_F(ProjectResourceLink, LinksACatalogAsAReferenceInEachFormat) {
    const auto verbose = run({"project", "resource", "link", PROJECT, CATALOG});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "Project resource " + zriText(CATALOG) + " has been linked\n");
    // The relation is sent as "reference" although the command line names none. The check is an
    // ASSERT so that the body isn't looked up when the request is missing.
    ASSERT_THAT(calls(), ElementsAre("POST " + RESOURCE_PATH + "?relation=reference"));
    EXPECT_EQ(requestsTo("POST", RESOURCE_PATH).at(0).body, "");

    platform().clearRecords();
    // "--actions" takes the words that follow up to the next option, so both "read" and "write"
    // belong to it. The external ID goes into the query encoded, "ext 1" as "ext%201", but is
    // printed as typed, while the actions travel in the body.
    const auto tagged =
        run({"project", "resource", "link", PROJECT, CATALOG, "--actions", "read", "write", "--external-id=ext 1"});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err;
    EXPECT_EQ(tagged.out, "Project resource " + zriText(CATALOG) + " has been linked with external ID ext 1\n");
    ASSERT_THAT(calls(), ElementsAre("POST " + RESOURCE_PATH + "?relation=reference&externalId=ext%201"));
    EXPECT_EQ(json(requestsTo("POST", RESOURCE_PATH).at(0).body), json(R"({"allowedActions":["read","write"]})"));

    EXPECT_EQ(run({"project", "resource", "link", PROJECT, CATALOG, "--quiet"}).out, CATALOG + "\n");
    EXPECT_EQ(
        json(run({"project", "resource", "link", PROJECT, CATALOG, "--json"}).out),
        json(R"({"resource":"zri:ostrel:data::myrealm:roads","relation":"reference","allowedActions":["read"]})"));
}

TEST_F(ProjectResourceLink, LinksASchemaThroughTheSchemaServiceWithTheProjectAlone) {
    // The action is accepted on the command line but not sent: the body compared below holds
    // nothing but the project.
    const auto result = run({"project", "resource", "link", PROJECT, SCHEMA, "--actions", "read"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Project resource " + zriText(SCHEMA) + " has been linked\n");
    ASSERT_THAT(calls(), ElementsAre("POST " + SCHEMA_PATH + "/links"));
    EXPECT_EQ(json(requestsTo("POST", SCHEMA_PATH + "/links").at(0).body), json(R"({"project":")" + PROJECT + R"("})"));

    // Only the exact service "schema" is a schema.
    platform().clearRecords();
    // The capital "S" is the one difference from SCHEMA, so the comparison of the service name is
    // case-sensitive. The request goes to the project's resources and is answered there by the
    // prefix route.
    const std::string other = "zri:ostrel:Schema::myrealm:com.example:roads:1.0.0";
    ASSERT_EQ(run({"project", "resource", "link", PROJECT, other}).exitCode, 0);
    EXPECT_THAT(calls(),
                ElementsAre("POST " + PROJECT_PATH + "/resources/" + encodedSegment(other) + "?relation=reference"));
}

TEST_F(ProjectResourceLink, UnlinksAndSaysSoOnlyInVerboseOutput) {
    const auto result = run({"project", "resource", "unlink", PROJECT, CATALOG, "--external-id", "e1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Resource " + zriText(CATALOG) + " with external ID e1 has been unlinked from project " +
                              zriText(PROJECT) + "\n");
    EXPECT_THAT(calls(), ElementsAre("DELETE " + RESOURCE_PATH + "?relation=reference&externalId=e1"));

    platform().clearRecords();
    // Quiet unlinking prints nothing at all, unlike quiet linking, which prints the resource's
    // ZRI.
    const auto quiet = run({"project", "resource", "unlink", PROJECT, SCHEMA, "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    // A schema is unlinked by naming the project as the last path segment, and it has to be
    // encoded because a ZRI contains colons. No relation is sent, unlike for a catalog.
    EXPECT_THAT(calls(), ElementsAre("DELETE " + SCHEMA_PATH + "/links/" + encodedSegment(PROJECT)));
    EXPECT_EQ(run({"project", "resource", "unlink", PROJECT, SCHEMA}).out,
              "Resource " + zriText(SCHEMA) + " has been unlinked from project " + zriText(PROJECT) + "\n");
}

TEST_F(ProjectResourceLink, RefusesBeforeAnyRequest) {
    // A row holds the arguments, the expected exit code and a piece of the expected error text.
    // The external ID of 81 characters is one over the limit of 80, and the run after the table
    // uses exactly 80 to fix the boundary from the other side.
    expectRefusedBeforeAnyRequest({
        {{"project", "resource", "link", PROJECT, SCHEMA, "--external-id", "e1"},
         3,
         "External identifiers are not applicable for project schemas"},
        {{"project", "resource", "unlink", PROJECT, SCHEMA, "--external-id", "e1"},
         3,
         "External identifiers are not applicable for project schemas"},
        {{"project", "resource", "link", PROJECT, CATALOG, "--external-id", std::string(81, 'x')},
         1,
         "--external-id length is more than 80 characters long"},
        {{"project", "resource", "link", PROJECT, "roads"}, 3, "roads"},
        {{"project", "resource", "link", PROJECT}, 1, ""},
        // A typed project that is a dot segment would name another path.
        {{"project", "resource", "link", "..", CATALOG}, 3, "dot segment"},
        {{"project", "resource", "unlink", ".", CATALOG}, 3, "dot segment"},
    });
    // 80 characters are accepted.
    EXPECT_EQ(run({"project", "resource", "link", PROJECT, CATALOG, "--external-id", std::string(80, 'x')}).exitCode,
              0);
}

// Serves a listing of two pages whose items take different paths through the command: an artifact,
// which is left out of the output, a catalog with two linked options, and a pipeline whose list of
// options is empty. The type and limit a test passes don't change what is served, so any cutting
// or dropping seen in the output is the command's own work.
class ProjectResourceList : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        platform().on("GET", PROJECT_PATH + "/resources", [](const support::RecordedRequest& request) {
            // The token "t2" comes from the first page and selects the second, which carries no
            // token and so ends the listing.
            if (request.query.find("pageToken=t2") != std::string::npos) {
                return support::Reply::json(
                    R"({"items":[{"resource":"zri:ostrel:pipeline::myrealm:pl1","type":"pipeline",)"
                    R"("relation":"home","active":true,"allowedActions":["read"],"linkedOptions":[]}]})");
            }
            return support::Reply::json(
                R"({"pageToken":"t2","items":[{"resource":"zri:ostrel:artifact::myrealm:a:b","type":"Artifact"},)"
                R"({"resource":"zri:ostrel:data::myrealm:roads","type":"catalog","relation":"reference",)"
                R"("linkedOptions":[{"externalId":"e1","allowedActions":["read","write"],"active":true,)"
                R"("subresources":["layer/a"]},{"externalId":"longer-id","allowedActions":["read"],"active":false}]}]})");
        });
    }
};

TEST_F(ProjectResourceList, PrintsOneRowPerLinkedOptionWithoutArtifacts) {
    const auto result = run({"project", "resource", "list", PROJECT});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Widths: resource 32+5, type 8+5, relation 9+5 (header 8+5 is narrower), active (5+5)+5, allowed actions
    // (11+5)+5, external ID (9+5)+5.
    const int widths[] = {37, 13, 14, 15, 21, 19};
    const std::string header = boldText(H::padRight("ZRI", widths[0])) + boldText(H::padRight("type", widths[1])) +
                               boldText(H::padRight("relation", widths[2])) +
                               boldText(H::padRight("active", widths[3])) +
                               boldText(H::padRight("allowed actions", widths[4])) +
                               boldText(H::padRight("external ID", widths[5])) + boldText("subresources");
    // The line break comes first in a row, so the header needs none of its own and the expected
    // text adds a single one at the very end. The last column isn't padded, which leaves no
    // trailing blanks after the subresources.
    const auto row = [&](const std::string& zri, const std::string& type, const std::string& relation,
                         const std::string& active, const std::string& actions, const std::string& externalId,
                         const std::string& subresources) {
        return "\n" + zriText(H::padRight(zri, widths[0])) + H::padRight(type, widths[1]) +
               H::padRight(relation, widths[2]) + H::padRight(active, widths[3]) + H::padRight(actions, widths[4]) +
               H::padRight(externalId, widths[5]) + subresources;
    };
    // The catalog's two linked options give two rows with the same ZRI, each with its own actions,
    // state and external ID. The pipeline has no options, so its one row takes those values from
    // the item itself and leaves the external ID blank.
    EXPECT_EQ(
        result.out,
        header + row("zri:ostrel:data::myrealm:roads", "catalog", "reference", "true", "read, write", "e1", "layer/a") +
            row("zri:ostrel:data::myrealm:roads", "catalog", "reference", "false", "read", "longer-id", "") +
            row("zri:ostrel:pipeline::myrealm:pl1", "pipeline", "home", "true", "read", "", "") + "\n");
    EXPECT_THAT(calls(),
                ElementsAre("GET " + PROJECT_PATH + "/resources", "GET " + PROJECT_PATH + "/resources?pageToken=t2"));

    // Quiet output goes by resource and not by linked option, so the catalog appears once here
    // although it fills two rows of the table.
    EXPECT_EQ(run({"project", "resource", "list", PROJECT, "--quiet"}).out,
              "zri:ostrel:data::myrealm:roads\nzri:ostrel:pipeline::myrealm:pl1\n");
    const auto listed = json(run({"project", "resource", "list", PROJECT, "--json"}).out);
    // Three items were served and two remain: the artifact is dropped from the JSON as well,
    // although its type is spelled "Artifact" with a capital. The pipeline therefore sits at index
    // 1.
    ASSERT_EQ(listed.at("resources").as_array().size(), 2u);
    EXPECT_EQ(listed.at("resources").at(1), json(R"({"resource":"zri:ostrel:pipeline::myrealm:pl1","type":"pipeline",)"
                                                 R"("relation":"home","active":true,"allowedActions":["read"],)"
                                                 R"("linkedOptions":[]})"));
}

TEST_F(ProjectResourceList, CutsTheListingBeforeDroppingArtifacts) {
    platform().clearRecords();
    // The limit is applied first: the page's two items are cut to one, the artifact, and dropping
    // that leaves nothing. With the steps the other way round the catalog would be printed.
    const auto result = run({"project", "resource", "list", PROJECT, "--limit", "1", "--type=catalog"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Only the artifact was kept: the header alone remains.
    const std::string header = boldText(H::padRight("ZRI", 8)) + boldText(H::padRight("type", 9)) +
                               boldText(H::padRight("relation", 13)) + boldText(H::padRight("active", 11)) +
                               boldText(H::padRight("allowed actions", 20)) + boldText(H::padRight("external ID", 16)) +
                               boldText("subresources");
    // With no rows a column is as wide as its header plus 5, for example 3 + 5 = 8 for "ZRI" and
    // 15 + 5 = 20 for "allowed actions".
    EXPECT_EQ(result.out, header + "\n");
    // The first page already fills the limit of 1, so its token isn't followed, even though the
    // item it filled the limit with is dropped later.
    EXPECT_THAT(calls(), ElementsAre("GET " + PROJECT_PATH + "/resources?type=catalog"));
    EXPECT_EQ(run({"project", "resource", "list", PROJECT, "--limit", "1", "--quiet"}).out, "");
    EXPECT_EQ(run({"project", "resource", "list", PROJECT, "--limit", "-1"}).exitCode, 1);
}

const std::string RESOURCES = "/account/v1.1/resources";
const std::string SCHEMAS = "/artifact/v1/schema";

// Fakes the two listings behind the availability command, which page in different ways. Resources
// follow a token from one page to the next, while schemas are asked for by offset, with the page
// size taken from the reply. For a type of "schema" in either case the command uses the second
// listing; for "catalog" it uses the first.
class ProjectResourceAvailability : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        // The item on the second page has no type, which the table doesn't need: it shows the ZRI
        // and the allowed actions.
        platform().on("GET", RESOURCES, [](const support::RecordedRequest& request) {
            if (request.query.find("pageToken=n2") != std::string::npos) {
                return support::Reply::json(
                    R"({"items":[{"zri":"zri:ostrel:data::myrealm:second-catalog","allowedActions":["read"]}]})");
            }
            return support::Reply::json(
                R"({"pageToken":"n2","items":[{"zri":"zri:ostrel:data::myrealm:c1","type":"catalog",)"
                R"("allowedActions":["readResource","write"]}]})");
        });
        // Full pages of two until the offset reaches 4.
        platform().on("GET", SCHEMAS, [](const support::RecordedRequest& request) {
            // The three pages hold s1 and x at offset 0, s3 and x at offset 2, and s5 alone at
            // offset 4. One item against a page limit of 2 marks the page as not full, and that
            // ends the listing.
            const bool last = request.query.find("offset=4") != std::string::npos;
            const std::string base = request.query.find("offset=2") != std::string::npos ? "s3" : "s1";
            if (last)
                return support::Reply::json(
                    R"({"items":[{"zri":"zri:ostrel:schema::myrealm:g:s5:1"}],"page":{"limit":2}})");
            return support::Reply::json(R"({"items":[{"zri":"zri:ostrel:schema::myrealm:g:)" + base +
                                        R"(:1"},{"zri":"zri:ostrel:schema::myrealm:g:x:1"}],"page":{"limit":2}})");
        });
    }
};

TEST_F(ProjectResourceAvailability, ListsLinkableResourcesPageByPageInTheProjectScope) {
    const auto result = run({"project", "resource", "availability", "list", PROJECT, "--type", "catalog"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The longer ZRI, the one ending in "second-catalog", has 39 characters, and the column adds
    // 5. Unlike in the listing of linked resources, the actions below are joined by a comma
    // without a space.
    const int width = 39 + 5;
    EXPECT_EQ(result.out, boldText(H::padRight("ZRI", width)) + boldText("allowed actions") + "\n" +
                              zriText(H::padRight("zri:ostrel:data::myrealm:c1", width)) + "readResource,write\n" +
                              zriText(H::padRight("zri:ostrel:data::myrealm:second-catalog", width)) + "read\n\n" +
                              "Use " + boldText("qev project resource link <project ZRI> <resource ZRI>") +
                              " to link the resource to this project\n");
    // The type is repeated along with the page token, so the filter holds for the second page too.
    // Token requests don't appear in calls(), which is why the scope is looked up separately
    // below.
    EXPECT_THAT(calls(), ElementsAre("GET " + RESOURCES + "?linkable=true&type=catalog",
                                     "GET " + RESOURCES + "?linkable=true&pageToken=n2&type=catalog"));
    std::vector<std::string> scopes;
    // Collects the scope of the recorded token requests, with an empty entry where a request named
    // none. It has to happen before clearRecords(), which would take these requests away.
    for (const auto& request : platform().requestsTo("POST", "/oauth2/token")) {
        const auto fields = request.formFields();
        scopes.push_back(fields.count("scope") ? fields.find("scope")->second : "");
    }
    // One token request in the project's scope is enough, so requests with another scope don't
    // fail the test.
    EXPECT_THAT(scopes, ::testing::Contains(PROJECT));

    platform().clearRecords();
    EXPECT_EQ(
        run({"project", "resource", "availability", "list", PROJECT, "--type", "catalog", "--limit", "1", "--quiet"})
            .out,
        "zri:ostrel:data::myrealm:c1\n");
    // The single item of the first page meets the limit of 1, so the token "n2" goes unused.
    EXPECT_THAT(calls(), ElementsAre("GET " + RESOURCES + "?linkable=true&type=catalog"));
}

TEST_F(ProjectResourceAvailability, ListsSchemasByOffsetWhilePagesAreFull) {
    // The type is written in capitals here and in small letters further down; both reach the
    // schema listing.
    const auto result = run({"project", "resource", "availability", "list", PROJECT, "--type", "SCHEMA", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The offset grows by the page limit the service reports: 0, then 2, then 4. The type isn't
    // sent, since this service lists nothing but schemas here.
    EXPECT_THAT(calls(),
                ElementsAre("GET " + SCHEMAS + "?linkable=true&offset=0", "GET " + SCHEMAS + "?linkable=true&offset=2",
                            "GET " + SCHEMAS + "?linkable=true&offset=4"));
    const auto listed = json(result.out).at("resources").as_array();
    ASSERT_EQ(listed.size(), 5u);
    // The service returned the ZRI alone, so the command itself adds the type and the
    // "readResource" action, which gives schemas the same shape as other resources.
    EXPECT_EQ(listed.at(4), json(R"({"zri":"zri:ostrel:schema::myrealm:g:s5:1","type":"schema",)"
                                 R"("allowedActions":["readResource"]})"));

    platform().clearRecords();
    EXPECT_EQ(
        run({"project", "resource", "availability", "list", PROJECT, "--type", "schema", "--limit", "3", "--quiet"})
            .out,
        "zri:ostrel:schema::myrealm:g:s1:1\nzri:ostrel:schema::myrealm:g:x:1\nzri:ostrel:schema::myrealm:g:s3:1\n");
    // Two pages of two give four schemas, enough for the limit of 3. The fourth is cut off and the
    // page at offset 4 isn't requested.
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(ProjectResourceAvailability, RefusesBadPagesAndArguments) {
    // Replaces the paging answer with one that has no "page" object. Without a page limit the
    // command can't work out the next offset, so it reports an error instead of taking the empty
    // list as the end.
    platform().on("GET", SCHEMAS, support::Reply::json(R"({"items":[]})"));
    const auto noLimit = run({"project", "resource", "availability", "list", PROJECT, "--type", "schema"});
    EXPECT_EQ(noLimit.exitCode, 3);
    EXPECT_THAT(noLimit.err, HasSubstr("Error while getting schemas list"));

    // A page limit of 0 ends the listing instead of asking for the same offset again.
    platform().on("GET", SCHEMAS, support::Reply::json(R"({"items":[],"page":{"limit":0}})"));
    platform().clearRecords();
    const auto empty = run({"project", "resource", "availability", "list", PROJECT, "--type", "schema"});
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    // The ZRI column shrinks to 0 + 5 = 5 because its header isn't counted, unlike in the listing
    // of linked resources, where an empty table keeps 3 + 5 = 8.
    EXPECT_EQ(empty.out, boldText(H::padRight("ZRI", 5)) + boldText("allowed actions") + "\n\n");
    EXPECT_EQ(calls().size(), 1u);

    platform().clearRecords();
    // "p1" is refused with 3 because the project must be a ZRI here; the missing type and the
    // negative limit below are refused with 1.
    EXPECT_EQ(run({"project", "resource", "availability", "list", "p1", "--type", "catalog"}).exitCode, 3);
    EXPECT_EQ(run({"project", "resource", "availability", "list", PROJECT}).exitCode, 1);
    EXPECT_EQ(
        run({"project", "resource", "availability", "list", PROJECT, "--type", "catalog", "--limit", "-2"}).exitCode,
        1);
    // Covers the three refused commands above, since the records were cleared just before them.
    EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace

}  // namespace project_resource_test
