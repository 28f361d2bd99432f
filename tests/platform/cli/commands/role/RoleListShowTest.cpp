// "role list" and "role show" in process against the fake account service: every page, in each output form, and the
// checks of the resource name given.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "RoleCommandsFixture.h"

namespace {

using namespace qev::test::role;
using qev::test::role::GROUP;  // over the Windows headers' type of that name
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Checks the listing of a resource's roles and of a role's permissions in table, quiet and JSON
// form. Both fixtures serve two pages, the first of which hands out the token that the second
// request must bring back. The entries differ on purpose in the members they have, so the tests
// show what each form does with a missing one. Further tests cover empty answers, refused names
// and a page that fails midway.
const std::string ROLE_B = "zri:ostrel-dev:authorization::R1:role/long-reader";
const std::string REALM_QUERY = "resource=zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1";

// The second page holds a role without a ZRI. The first role has a member named "extra", which is
// absent from the JSON the command is expected to print.
class RoleList : public RoleCommandsFixture {
protected:
    void SetUp() override {
        RoleCommandsFixture::SetUp();
        platform().on("GET", ROLES, [](const support::RecordedRequest& request) {
            // Looks for the token anywhere in the query, since count and resource are sent on
            // every page as well.
            if (request.query.find("pageToken=n2") != std::string::npos) {
                return support::Reply::json(R"({"data":[{"id":"2","zri":")" + ROLE_B +
                                            R"(","name":"Reader"},{"id":"3","name":"NoZri"}]})");
            }
            return support::Reply::json(R"({"pageToken":"n2","total":3,"data":[{"id":"1","zri":")" + ROLE +
                                        R"(","name":"Admin","resource":")" + REALM + R"(","extra":1}]})");
        });
    }
};

TEST_F(RoleList, EveryPageInEachForm) {
    const auto table = run({"role", "list", REALM});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // The column is the longest ZRI plus 10, here 49 + 10 = 59. The role without a ZRI gets the
    // same width in blanks.
    const int width = static_cast<int>(ROLE_B.size()) + 10;
    EXPECT_EQ(table.out, boldText(pad("ZRI", width)) + boldText("name") + "\n" + zriText(pad(ROLE, width)) + "Admin\n" +
                             zriText(pad(ROLE_B, width)) + "Reader\n" + zriText(pad("", width)) + "NoZri\n\nUse " +
                             boldText("qev role show <role ZRI>") + " to display more information about a role\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + ROLES + "?count=100&" + REALM_QUERY,
                                     "GET " + ROLES + "?count=100&pageToken=n2&" + REALM_QUERY));

    // The role without a ZRI still takes its line, which is why the output ends with two line
    // breaks.
    EXPECT_EQ(run({"role", "list", REALM, "--quiet"}).out, ROLE + "\n" + ROLE_B + "\n\n");
    // Members in the order of the run's JSON objects.
    EXPECT_EQ(run({"role", "list", REALM, "--json"}).out, R"({"roles": [
    {
        "zri": ")" + ROLE + R"(",
        "resource": ")" + REALM + R"(",
        "name": "Admin",
        "id": "1"
    },
    {
        "zri": ")" + ROLE_B + R"(",
        "name": "Reader",
        "id": "2"
    },
    {
        "name": "NoZri",
        "id": "3"
    }
]}
)");
}

TEST_F(RoleList, TheRoleNameGoesOnEveryPageRequest) {
    // A group is accepted as the resource too. The space in the role name must be sent as %20, and
    // the name has to be repeated with the page token.
    ASSERT_EQ(run({"role", "list", "zri:ostrel-dev:authorization::R1:group/G1", "--role-name", "Ad min"}).exitCode, 0);
    const std::string group = "resource=zri%3Aostrel-dev%3Aauthorization%3A%3AR1%3Agroup%2FG1&roleName=Ad%20min";
    EXPECT_THAT(calls(), ElementsAre("GET " + ROLES + "?count=100&" + group,
                                     "GET " + ROLES + "?count=100&pageToken=n2&" + group));
}

TEST_F(RoleList, AResourceWithoutRoles) {
    // Replaces the two-page answer from SetUp. With no roles the table keeps its header, with a
    // column of 0 + 10, and drops the closing hint.
    platform().on("GET", ROLES, support::Reply::json(R"({"data":[]})"));
    const std::string project = "zri:ostrel-dev:authorization::R1:project/p1";
    EXPECT_EQ(run({"role", "list", project}).out, boldText(pad("ZRI", 10)) + boldText("name") + "\n");
    EXPECT_EQ(run({"role", "list", project, "--quiet"}).out, "");
    EXPECT_EQ(run({"role", "list", project, "--json"}).out, "{\"roles\": []}\n");
}

TEST_F(RoleList, RefusesOtherNamesBeforeAnyRequest) {
    // The kind must match exactly: realmx is refused although it begins with realm. A role is
    // refused as well, since it is not a resource that holds roles.
    for (const std::string& name : {USER, std::string("zri:ostrel-dev:account::R1:realmx/R1"), ROLE}) {
        const auto refused = run({"role", "list", name});
        EXPECT_EQ(refused.exitCode, 3) << name;
        EXPECT_THAT(refused.err, HasSubstr(wrongKind(name)));
    }
    // Without the "zri:" form the name fails earlier, with a different message but the same exit
    // code 3. A missing argument, tried last, exits with 1.
    const auto notAName = run({"role", "list", "realm/R1"});
    EXPECT_EQ(notAName.exitCode, 3);
    EXPECT_THAT(notAName.err, HasSubstr("requirement failed"));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(run({"role", "list"}).exitCode, 1);
}

TEST_F(RoleList, AFailedPagePrintsNothing) {
    // The first page succeeds and the second is answered with 403. Output must wait until every
    // page has arrived, or the first role would already be printed.
    platform().on("GET", ROLES, [](const support::RecordedRequest& request) {
        if (request.query.find("pageToken") != std::string::npos) return support::Reply::json("{}", 403);
        return support::Reply::json(R"({"pageToken":"n2","data":[{"zri":"zri:a:b:c:d:role/x"}]})");
    });
    for (const char* format : {"--json", "--quiet"}) {
        const auto failed = run({"role", "list", REALM, format});
        EXPECT_EQ(failed.exitCode, 3);
        EXPECT_EQ(failed.out, "");
    }
}

// Serves two permissions of ROLE on two pages; the second has no resource.
class RoleShow : public RoleCommandsFixture {
protected:
    void SetUp() override {
        RoleCommandsFixture::SetUp();
        platform().on("GET", ROLE_PATH + "/permissions", [](const support::RecordedRequest& request) {
            // The token "q 2" contains a space and must come back encoded. The whole query is
            // compared, so no other parameter may be sent with it.
            if (request.query == "pageToken=q%202") {
                return support::Reply::json(R"({"data":[{"id":"P2","action":"manageEverything","effect":"deny",)"
                                            R"("serviceId":"s2"}]})");
            }
            return support::Reply::json(R"({"pageToken":"q 2","data":[{"id":"P1","action":"read","effect":"allow",)"
                                        R"("serviceId":"svc-catalog","resource":"zri:x:catalog/c1"}]})");
        });
    }
};

TEST_F(RoleShow, EveryPageInEachForm) {
    const auto table = run({"role", "show", ROLE});
    ASSERT_EQ(table.exitCode, 0) << table.err;
    // Both padded columns are the longest value plus 10: svc-catalog gives 11 + 10 = 21,
    // manageEverything 16 + 10 = 26. The effect is not shown here, so a denied action looks like
    // an allowed one; the JSON form has it.
    EXPECT_EQ(table.out, boldText(pad("service ID", 21)) + boldText(pad("action", 26)) + boldText("resource") + "\n" +
                             zriText(pad("svc-catalog", 21)) + zriText(pad("read", 26)) + "zri:x:catalog/c1\n" +
                             zriText(pad("s2", 21)) + zriText(pad("manageEverything", 26)) + "\n");
    EXPECT_THAT(calls(),
                ElementsAre("GET " + ROLE_PATH + "/permissions", "GET " + ROLE_PATH + "/permissions?pageToken=q%202"));
    // Quiet prints the actions, not the permission ids.
    EXPECT_EQ(run({"role", "show", ROLE, "--quiet"}).out, "read\nmanageEverything\n");
    EXPECT_EQ(run({"role", "show", ROLE, "--json"}).out, R"({"permissions": [
    {
        "resource": "zri:x:catalog/c1",
        "effect": "allow",
        "action": "read",
        "id": "P1",
        "serviceId": "svc-catalog"
    },
    {
        "effect": "deny",
        "action": "manageEverything",
        "id": "P2",
        "serviceId": "s2"
    }
]}
)");
}

TEST_F(RoleShow, ARoleWithoutPermissionsAndOtherNames) {
    platform().on("GET", ROLE_PATH + "/permissions", support::Reply::json(R"({"data":[]})"));
    // With no values both widths fall to 0 + 10, and "service ID" fills its column exactly.
    EXPECT_EQ(run({"role", "show", ROLE}).out,
              boldText(pad("service ID", 10)) + boldText(pad("action", 10)) + boldText("resource") + "\n");
    EXPECT_EQ(run({"role", "show", ROLE, "--quiet"}).out, "");
    // The runs above have sent requests, so the records must be cleared before calls() can prove
    // that the refused group name sent none.
    platform().clearRecords();
    const auto refused = run({"role", "show", GROUP});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr(wrongKind(GROUP)));
    EXPECT_TRUE(calls().empty());
}

}  // namespace
