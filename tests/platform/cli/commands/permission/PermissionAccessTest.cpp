// "permission access set|show" and "permission access filter list|show" in process against the fake authorization
// and account services: the requests, the filter blocks with both statement rules, and the refusals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "PermissionCommandsFixture.h"

namespace permission_access_test {

namespace {

using namespace qev::test::permission;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string REALM = "zri:ostrel:account::org1:realm/org1";
const std::string ROLE = "zri:ostrel:authorization::org1:role/r1";
const std::string FILTER = "zri:ostrel:authorization:::filter/f1";
// Both commands on a realm's filter use this path: "set" posts to it and "show" reads from it.
const std::string REALM_FILTER = AUTHORIZATION + "/realms/" + segment(REALM) + "/filter";

// The statements differ in shape: the first is scoped, with actions and a scope, the second
// unscoped, with an empty resource and neither of the two. The false and the 0 in the second are
// values that have to be printed, not taken for absent. The empty resource brings out a difference
// between the text of "access show" and that of "filter list".
const std::string TWO_STATEMENTS = R"({"zri":")" + FILTER + R"(","name":"Boundary","statements":[
    {"description":"d1","permissions":"scoped","service":"svc","actions":["read","write"],"scope":"*",
     "evaluate":true,"priority":2},
    {"description":"d2","permissions":"unscoped","service":"svc2","resource":"","evaluate":false,"priority":0}]})";

std::string b(const std::string& text) {
    return boldText(text);
}

// Brings no state of its own. Each test registers the filter answers it needs, runs the command
// and compares exit code, text and recorded requests. Registering a path again replaces its
// answer, which lets one test go from a full filter to an empty reply.
class PermissionAccessCommands : public PermissionCommandsFixture {};

TEST_F(PermissionAccessCommands, SetsTheFilterOfARealm) {
    platform().on("POST", REALM_FILTER, support::Reply::json(R"({"zri":")" + FILTER + R"(","name":"Boundary"})"));
    const auto verbose = run({"permission", "access", "set", REALM, FILTER});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out,
              "The access filter " + zriText(FILTER) + " has been set for the " + zriText(REALM) + " realm\n");
    // Read before the quiet and JSON runs, which post to the same path again and would raise the
    // count above one.
    const auto sent = platform().requestsTo("POST", REALM_FILTER);
    ASSERT_EQ(sent.size(), 1u);
    // Only the filter's ZRI is sent; the name in the JSON output further down comes from the
    // reply.
    EXPECT_EQ(json(sent[0].body), json(R"({"zri":")" + FILTER + R"("})"));
    EXPECT_EQ(sent[0].header("Content-Type").value_or(""), "application/json");
    EXPECT_EQ(run({"permission", "access", "set", REALM, FILTER, "--quiet"}).out, FILTER + "\n");
    EXPECT_EQ(json(run({"permission", "access", "set", REALM, FILTER, "--json"}).out),
              json(R"({"zri":")" + FILTER + R"(","name":"Boundary"})"));
}

TEST_F(PermissionAccessCommands, RefusesEntitiesOfOtherKindsBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The second case is a near miss, "realms" for "realm", so the resource type has to match as a
    // whole. A group is refused by "show", which takes realms and roles. In the last case both
    // arguments are unfit, yet the message names the filter: its ZRI is parsed before the kind of
    // the entity is checked.
    const std::vector<Case> cases = {
        {{"set", ROLE, FILTER}, "Invalid realm ZRI."},
        {{"set", "zri:ostrel:account::org1:realms/org1", FILTER}, "Invalid realm ZRI."},
        {{"show", "zri:ostrel:authorization::org1:group/g1"}, "Invalid realm/role ZRI."},
        {{"set", ROLE, "not-a-zri"}, "not-a-zri"},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, with the two command words put ahead of the case's own
        // arguments.
        std::vector<std::string> args{"permission", "access"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto refused = run(args);
        EXPECT_EQ(refused.exitCode, 3) << c.message;
        EXPECT_THAT(refused.err, HasSubstr(c.message));
        EXPECT_EQ(refused.out, "");
    }
    // Stands after the loop, so it covers all four refusals at once: none of them may have sent a
    // request.
    EXPECT_TRUE(calls().empty());
    // Missing arguments end with 1, while the unfit ZRIs above end with 3.
    EXPECT_EQ(run({"permission", "access", "set", REALM}).exitCode, 1);
    EXPECT_EQ(run({"permission", "access", "show"}).exitCode, 1);
}

TEST_F(PermissionAccessCommands, ShowsTheFilterOfARealmOrARole) {
    platform().on("GET", REALM_FILTER, support::Reply::json(TWO_STATEMENTS));
    // The role's filter has no name and no statements, which gives the shortest block the command
    // prints.
    platform().on("GET", AUTHORIZATION + "/roles/" + segment(ROLE) + "/filter",
                  support::Reply::json(R"({"zri":")" + FILTER + R"(","statements":[]})"));
    const auto verbose = run({"permission", "access", "show", REALM});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // Labels fill ten columns, the length of "statements", so "ZRI" is followed by seven blanks
    // and "name" by six. The first statement has a successor and therefore a "│" running beside
    // its fields; the last one has blanks there. The last field of each statement takes "└─". The
    // empty resource of the second statement still gets its line, and the actions are printed as a
    // JSON array.
    EXPECT_EQ(verbose.out, b("ZRI") + "       " + FILTER + "\n" + b("name") + "      Boundary\n" + b("statements") +
                               "\n"
                               "  ├─ \n"
                               "  │ ├─ " +
                               b("description: ") +
                               "d1\n"
                               "  │ ├─ " +
                               b("permissions: ") +
                               "scoped\n"
                               "  │ ├─ " +
                               b("service: ") +
                               "svc\n"
                               "  │ ├─ " +
                               b("actions: ") + R"(["read","write"])" +
                               "\n"
                               "  │ ├─ " +
                               b("scope: ") +
                               "*\n"
                               "  │ ├─ " +
                               b("evaluate: ") +
                               "true\n"
                               "  │ └─ " +
                               b("priority: ") +
                               "2\n"
                               "  └─ \n"
                               "    ├─ " +
                               b("description: ") +
                               "d2\n"
                               "    ├─ " +
                               b("permissions: ") +
                               "unscoped\n"
                               "    ├─ " +
                               b("service: ") +
                               "svc2\n"
                               "    ├─ " +
                               b("resource: ") +
                               "\n"
                               "    ├─ " +
                               b("evaluate: ") +
                               "false\n"
                               "    └─ " +
                               b("priority: ") + "0\n\n");
    EXPECT_EQ(run({"permission", "access", "show", REALM, "--quiet"}).out, FILTER + "\n");

    const auto role = run({"permission", "access", "show", ROLE});
    ASSERT_EQ(role.exitCode, 0) << role.err;
    // The absent name leaves its label and padding in place, and the empty statement list prints
    // the heading without any branch.
    EXPECT_EQ(role.out, b("ZRI") + "       " + FILTER + "\n" + b("name") + "      \n" + b("statements") + "\n\n");
    // The kind of the ZRI picks the endpoint: the same command asks under /roles/ for a role and
    // under /realms/ for a realm.
    EXPECT_EQ(calls().back(), "GET " + AUTHORIZATION + "/roles/" + segment(ROLE) + "/filter");
}

TEST_F(PermissionAccessCommands, RefusesToShowAStatementWithoutItsRequiredFields) {
    // An unknown kind of permissions reads as absent: the text form needs it, the JSON leaves it out.
    platform().on("GET", REALM_FILTER,
                  support::Reply::json(R"({"zri":"z","statements":[{"description":"d","permissions":"future",)"
                                       R"("service":"s","evaluate":true,"priority":1}]})"));
    const auto broken = run({"permission", "access", "show", REALM});
    // The other required fields are present, so the error must name "permissions" and nothing
    // else.
    EXPECT_EQ(broken.exitCode, 3);
    EXPECT_THAT(broken.err, HasSubstr("JSONObject[\"permissions\"] not found."));
    // The same reply passes in JSON form, where the unknown value is dropped together with its key
    // rather than passed through.
    EXPECT_EQ(json(run({"permission", "access", "show", REALM, "--json"}).out),
              json(R"({"zri":"z","statements":[{"description":"d","service":"s","evaluate":true,"priority":1}]})"));

    // An empty body stands for an entity with no filter attached. The command reports that as an
    // error and names the realm.
    platform().on("GET", REALM_FILTER, support::Reply::json(""));
    const auto empty = run({"permission", "access", "show", REALM});
    EXPECT_EQ(empty.exitCode, 3);
    EXPECT_THAT(empty.err, HasSubstr("No access filter is attached to " + REALM));
}

TEST_F(PermissionAccessCommands, ListsTheFiltersOfTheFirstPage) {
    // The page claims 7 filters in total and carries a token, which would tempt a client to read
    // on. The second filter holds one statement without any field.
    const std::string page = R"({"limit":2,"total":7,"pageToken":"next","items":[)" + TWO_STATEMENTS +
                             R"(,{"zri":"zri:ostrel:authorization:::filter/f2","name":"Other","statements":[{}]}]})";
    platform().on("GET", PM + "/filters", support::Reply::json(page));
    const auto verbose = run({"permission", "access", "filter", "list"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // Blocks follow each other with a blank line between them. In contrast to "access show", the
    // empty resource of the second statement is left out here. A statement without fields is also
    // accepted: it prints as a bare "└─" and adds one more line end, so the second block closes
    // with two empty lines.
    EXPECT_EQ(verbose.out, b("ZRI") + "       " + FILTER + "\n" + b("name") + "      Boundary\n" + b("statements") +
                               "\n"
                               "  ├─ \n"
                               "  │ ├─ " +
                               b("description: ") +
                               "d1\n"
                               "  │ ├─ " +
                               b("permissions: ") +
                               "scoped\n"
                               "  │ ├─ " +
                               b("service: ") +
                               "svc\n"
                               "  │ ├─ " +
                               b("actions: ") + R"(["read","write"])" +
                               "\n"
                               "  │ ├─ " +
                               b("scope: ") +
                               "*\n"
                               "  │ ├─ " +
                               b("evaluate: ") +
                               "true\n"
                               "  │ └─ " +
                               b("priority: ") +
                               "2\n"
                               "  └─ \n"
                               "    ├─ " +
                               b("description: ") +
                               "d2\n"
                               "    ├─ " +
                               b("permissions: ") +
                               "unscoped\n"
                               "    ├─ " +
                               b("service: ") +
                               "svc2\n"
                               "    ├─ " +
                               b("evaluate: ") +
                               "false\n"
                               "    └─ " +
                               b("priority: ") +
                               "0\n"
                               "\n" +
                               b("ZRI") + "       zri:ostrel:authorization:::filter/f2\n" + b("name") +
                               "      Other\n" + b("statements") + "\n  └─ \n\n\n");
    // One call only: the token "next" is not followed.
    EXPECT_THAT(calls(), ElementsAre("GET " + PM + "/filters"));
    EXPECT_EQ(run({"permission", "access", "filter", "list", "--quiet"}).out,
              FILTER + "\nzri:ostrel:authorization:::filter/f2\n");
    const auto listed = run({"permission", "access", "filter", "list", "--json"});
    // The JSON form is the bare array of items, including the empty statement and the empty
    // resource that the text form treats differently. Limit, total and token are dropped.
    EXPECT_EQ(json(listed.out), json(page).at("items"));
    EXPECT_EQ(listed.out.find("pageToken"), std::string::npos);

    platform().on("GET", PM + "/filters", support::Reply::json(R"({"items":[]})"));
    // Without filters the text and quiet forms print nothing, while JSON still prints a valid
    // empty array.
    EXPECT_EQ(run({"permission", "access", "filter", "list"}).out, "");
    EXPECT_EQ(run({"permission", "access", "filter", "list", "--quiet"}).out, "");
    EXPECT_EQ(run({"permission", "access", "filter", "list", "--json"}).out, "[]\n");
}

TEST_F(PermissionAccessCommands, ShowsOneFilterWithPlainColons) {
    const std::string path = PM + "/filters/" + segment(FILTER);
    // Holds the edge values of this form: an empty description, an empty list of actions and a
    // priority of 0, with the remaining fields absent.
    platform().on("GET", path,
                  support::Reply::json(R"({"zri":")" + FILTER +
                                       R"(","statements":[{"description":"","actions":[],"priority":0}]})"));
    const auto verbose = run({"permission", "access", "filter", "show", FILTER});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The empty description is left out, but the empty actions and the 0 are printed. For an empty
    // list the colon stands outside the bold label, whereas a filled list has it inside. The
    // absent permissions don't stop this command as they stop "access show".
    EXPECT_EQ(verbose.out, b("ZRI") + "       " + FILTER + "\n" + b("name") + "      \n" + b("statements") +
                               "\n  └─ \n    ├─ " + b("actions") + ": []\n    └─ " + b("priority: ") + "0\n\n");
    EXPECT_EQ(run({"permission", "access", "filter", "show", FILTER, "--quiet"}).out, "");

    // The same path now replies with an empty body, which is reported as missing information about
    // the filter, in other words than those for an entity without one.
    platform().on("GET", path, support::Reply::json(""));
    const auto missing = run({"permission", "access", "filter", "show", FILTER});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_THAT(missing.err, HasSubstr("No access filter information available for the given filter zri: " + FILTER));
    // Text that is no ZRI at all ends with the same code 3 as a filter that isn't found.
    EXPECT_EQ(run({"permission", "access", "filter", "show", "nonsense"}).exitCode, 3);
}

}  // namespace

}  // namespace permission_access_test
