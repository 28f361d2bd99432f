// "permission report" of a user, app, group or realm in process against the fake project-management service: the
// order of the requests, the lineage of the rows, the filters, caught and uncaught failures, and the option checks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PermissionReportFixture.h"

namespace permission_report_identity_test {

namespace {

using namespace qev::test::permission;
using qev::test::permission::GROUP;  // over the Windows headers' type of that name
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The tests share one order of work: script the listings, replace single answers to cause a
// failure, run the command, then compare the output or the recorded requests. Scripting a path
// again takes the place of its earlier answer, so replacements must come after scriptUser().
class PermissionReportIdentity : public PermissionReportFixture {
protected:
    // The realm's name is built from the run's partition, so the realm and member paths must both
    // come from realmName() to meet the requests of the command. Calling this again restores
    // answers that a test has replaced.
    void scriptUser() {
        scriptRealm(realmName());
        scriptRoleAndGroup();
        scriptMember(realmName(), USER);
    }
    std::string realmLine(const std::string& indent) { return indent + "└── " + realmName() + "\n"; }
};

TEST_F(PermissionReportIdentity, ListsTheRealmFirstAndShowsItLast) {
    scriptUser();
    const auto verbose = run({"permission", "report", USER});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.err, "");
    const std::string R = realmName();
    // The role appears twice, once directly under the user and once under the group, because the
    // tree shows each way a permission is reached. A permission without an effect prints as
    // "null", padded to the width of "allow", and one without a resource as "<no resource>". The
    // realm closes the tree although its listings are requested first.
    EXPECT_EQ(
        verbose.out,
        USER +
            "\n"
            "├── allow read                for zri:ostrel:data:::cat-a                      (via svc-data)\n"
            "├── " +
            ROLE +
            "\n"
            "│   └── allow readResource        for zri:ostrel:data:::cat-b                      (via svc-data)\n"
            "├── " +
            GROUP +
            "\n"
            "│   ├── allow write               for zri:ostrel:data:::cat-e                      (via svc-data)\n"
            "│   ├── " +
            ROLE +
            "\n"
            "│   │   └── allow readResource        for zri:ostrel:data:::cat-b                      (via svc-data)\n"
            "│   └── " +
            GROUP_POLICY +
            "\n"
            "│       └── null  read                for zri:ostrel:data:::cat-f                      (via svc-y)\n"
            "└── " +
            R +
            "\n"
            "    ├── " +
            REALM_POLICY +
            "\n"
            "    │   └── deny  manage              for <no resource>                                (via svc-acct)\n"
            "    └── " +
            PLAN +
            "\n"
            "        └── " +
            PLAN_POLICY +
            "\n"
            "            └── allow use                 for zri:ostrel:data:::cat-d                      (via svc-x)\n");
    const std::string realm = realmPath(R);
    const std::string member = memberPath(R, USER);
    // The realm's policies and plans are read before anything of the member. The member's first
    // page is empty but carries the token "t 2", so the listing must go on until an answer has no
    // token, and the token is sent encoded as t%202. The role's permissions are requested a second
    // time under the group rather than reused from the first.
    EXPECT_THAT(
        calls(),
        ElementsAre("GET " + realm + "/policies",
                    "GET " + realm + "/policies/" + segment(REALM_POLICY) + "/permissions", "GET " + realm + "/plans",
                    "GET " + realm + "/plans/" + segment(PLAN) + "/policies",
                    "GET " + realm + "/plans/" + segment(PLAN) + "/policies/" + segment(PLAN_POLICY) + "/permissions",
                    "GET " + member + "/permissions", "GET " + member + "/permissions?pageToken=t%202",
                    "GET " + member + "/roles", "GET " + PM + "/roles/" + segment(ROLE) + "/permissions",
                    "GET " + member + "/groups", "GET " + PM + "/groups/" + segment(GROUP) + "/permissions",
                    "GET " + PM + "/groups/" + segment(GROUP) + "/roles",
                    "GET " + PM + "/roles/" + segment(ROLE) + "/permissions",
                    "GET " + PM + "/groups/" + segment(GROUP) + "/policies",
                    "GET " + PM + "/groups/" + segment(GROUP) + "/policies/" + segment(GROUP_POLICY) + "/permissions"));
    // One correlation id on the requests that declare it, none on the others.
    std::set<std::string> ids;
    for (const auto& request : platform().apiRequests()) {
        const auto id = request.header("X-Correlation-ID");
        // The header is expected just where the path contains /policies or /plans, which also
        // covers the permissions listed below a policy and the group's policies.
        const bool declared =
            request.path.find("/policies") != std::string::npos || request.path.find("/plans") != std::string::npos;
        EXPECT_EQ(id.has_value(), declared) << request.path;
        if (id) ids.insert(*id);
    }
    // The set drops repeats, so a size of one means that all these requests carried the same id.
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids.begin()->size(), 36u);
}

TEST_F(PermissionReportIdentity, PrintsTerseLinesBreadthFirstAndJsonWithLineage) {
    scriptUser();
    const auto quiet = run({"permission", "report", USER, "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // The rows come by depth below the user: the direct permission, then those of the role and the
    // group, then the group's role, the group's policy and the realm's policy, and last the policy
    // within the realm's plan.
    EXPECT_EQ(quiet.out,
              "allow read                zri:ostrel:data:::cat-a                      svc-data\n"
              "allow readResource        zri:ostrel:data:::cat-b                      svc-data\n"
              "allow write               zri:ostrel:data:::cat-e                      svc-data\n"
              "allow readResource        zri:ostrel:data:::cat-b                      svc-data\n"
              "null  read                zri:ostrel:data:::cat-f                      svc-y\n"
              "deny  manage              <no resource>                                svc-acct\n"
              "allow use                 zri:ostrel:data:::cat-d                      svc-x\n");
    // The local variable hides the fixture's json(), so the calls in this test have to name the
    // class.
    const auto json = PermissionCommandsFixture::json(run({"permission", "report", USER, "--json"}).out);
    const auto& permissions = json.at("permissions").as_array();
    ASSERT_EQ(permissions.size(), 7u);
    // The lineage holds only what lies between the reported user and the permission, so a direct
    // permission has an empty one and the user is not named in it.
    EXPECT_EQ(permissions.at(0), PermissionCommandsFixture::json(
                                     R"({"lineage":[],"resource":"zri:ostrel:data:::cat-a","serviceId":"svc-data",)"
                                     R"("action":"read","effect":"allow","id":"p-1"})"));
    // Row 3 is the role's permission reached through the group, so its lineage runs from the outer
    // step to the inner one: group, then role. The same permission in row 1 comes from the user's
    // own role.
    EXPECT_EQ(permissions.at(3).at("lineage"),
              PermissionCommandsFixture::json(R"([")" + GROUP + R"(",")" + ROLE + R"("])"));
    EXPECT_EQ(permissions.at(6).at("lineage"), PermissionCommandsFixture::json(R"([")" + realmName() + R"(",")" + PLAN +
                                                                               R"(",")" + PLAN_POLICY + R"("])"));
    // The member is left out of a complete report rather than set to false; it appears once a
    // listing has failed.
    EXPECT_FALSE(json.as_object().contains("incomplete"));
    EXPECT_EQ(run({"permission", "report", USER, "--json", "--quiet"}).exitCode, 1);
}

TEST_F(PermissionReportIdentity, FiltersRowsAndPrunesEmptyBranches) {
    scriptUser();
    // The check of the queries below reads all recorded requests, so the record must hold this one
    // run alone.
    platform().clearRecords();
    // The action is compared as a whole: of the rows of svc-data, "read" and "write" drop out and
    // just the role's permission stays, in both of its places. Branches left without a row, such
    // as the group's policy and the whole realm, vanish with their headings, and the last
    // remaining branch gets the closing corner.
    const auto verbose = run({"permission", "report", USER, "--service-id=svc-data", "--match-action", "readResource"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(
        verbose.out,
        USER +
            "\n"
            "├── " +
            ROLE +
            "\n"
            "│   └── allow readResource        for zri:ostrel:data:::cat-b                      (via svc-data)\n"
            "└── " +
            GROUP +
            "\n"
            "    └── " +
            ROLE +
            "\n"
            "        └── allow readResource        for zri:ostrel:data:::cat-b                      (via svc-data)\n");
    // The service id narrows the member, group, realm policy and realm plan listings, and no other.
    for (const auto& request : platform().apiRequests()) {
        const bool narrowed = request.path == memberPath(realmName(), USER) + "/permissions" ||
                              request.path == PM + "/groups/" + segment(GROUP) + "/permissions" ||
                              request.path == realmPath(realmName()) + "/policies" ||
                              request.path == realmPath(realmName()) + "/plans";
        // Compares both ways: the four listings must carry the service id, and the others, such as
        // those of roles, groups and a policy's permissions, must not.
        EXPECT_EQ(request.query.find("serviceId=svc-data") != std::string::npos, narrowed) << request.path;
        EXPECT_EQ(request.query.find("limit"), std::string::npos);
    }
    // Only the header line (and its line end) remains.
    EXPECT_EQ(run({"permission", "report", USER, "--match-action=Read"}).out, USER + "\n\n");
    // The case counts, so "Read" matches no action. The quiet form has no header line and prints
    // nothing.
    EXPECT_EQ(run({"permission", "report", USER, "--match-action=Read", "--quiet"}).out, "");
    // The resource is matched by a part of its text, and the placeholder takes part in the match:
    // "resource" occurs in "<no resource>" and in none of the scripted names.
    EXPECT_EQ(run({"permission", "report", USER, "--match-resource=resource", "--quiet"}).out,
              "deny  manage              <no resource>                                svc-acct\n");
}

TEST_F(PermissionReportIdentity, ReportsAGroupAnAppAndARealm) {
    scriptRealm(realmName());
    scriptRoleAndGroup();
    // A group is read through its own paths and not as a member of the realm, so no member
    // listings are scripted here. Its own rows come first, then the realm's, as for a user.
    const auto group = run({"permission", "report", GROUP, "--quiet"});
    ASSERT_EQ(group.exitCode, 0) << group.err;
    EXPECT_EQ(group.out,
              "allow write               zri:ostrel:data:::cat-e                      svc-data\n"
              "allow readResource        zri:ostrel:data:::cat-b                      svc-data\n"
              "null  read                zri:ostrel:data:::cat-f                      svc-y\n"
              "deny  manage              <no resource>                                svc-acct\n"
              "allow use                 zri:ostrel:data:::cat-d                      svc-x\n");

    // An app also has policies and plans of its own.
    const std::string member = memberPath(realmName(), APP_ID);
    // These three listings are empty but must still be answered, since a failed one would change
    // the exit code from 0.
    on(member + "/permissions", items(""));
    on(member + "/roles", items(""));
    on(member + "/groups", data(""));
    on(member + "/policies", items(zriItem(GROUP_POLICY)));
    on(member + "/policies/" + segment(GROUP_POLICY) + "/permissions", items(perm("p-7", "allow", "a7", "r7", "s")));
    on(member + "/plans", items(zriItem(PLAN)));
    on(member + "/plans/" + segment(PLAN) + "/policies", items(zriItem(PLAN_POLICY)));
    on(member + "/plans/" + segment(PLAN) + "/policies/" + segment(PLAN_POLICY) + "/permissions",
       items(perm("p-8", "deny", "a8", "r8", "s")));
    // The filter leaves p-8 alone: p-7 has the action a7, and the realm's rows have "manage" and
    // "use". The lineage starts at the plan without the realm, which shows that the row comes from
    // the app's own plan, although the same plan also hangs below the realm.
    const auto app = run({"permission", "report", APP_ID, "--match-action=a8", "--json"});
    ASSERT_EQ(app.exitCode, 0) << app.err;
    EXPECT_EQ(json(app.out), json(R"({"permissions":[{"lineage":[")" + PLAN + R"(",")" + PLAN_POLICY +
                                  R"("],"resource":"r8","serviceId":"s","action":"a8","effect":"deny","id":"p-8"}]})"));

    // A realm: its policies and plans without the realm above them, its path as typed.
    const std::string typed = "zri:ostrel-x:account::org1:realm/org1";
    // The path is built from the whole ZRI, so the typed name with its other partition needs
    // listings of its own beside those scripted for realmName().
    scriptRealm(typed);
    const auto realm = run({"permission", "report", typed});
    ASSERT_EQ(realm.exitCode, 0) << realm.err;
    EXPECT_EQ(realm.out, typed + "\n├── " + REALM_POLICY +
                             "\n│   └── deny  manage              for <no resource>                                "
                             "(via svc-acct)\n└── " +
                             PLAN + "\n    └── " + PLAN_POLICY +
                             "\n        └── allow use                 for zri:ostrel:data:::cat-d                      "
                             "(via svc-x)\n");

    // Clears the requests of the reports above, so that the final check covers these three kinds
    // alone. They are accepted and end with 0, but give only the header and an empty line, without
    // asking for any listing.
    platform().clearRecords();
    for (const auto* kind : {"role/r", "project/p", "samlIdentityProvider/s"}) {
        const auto empty = run({"permission", "report", std::string("zri:ostrel:account::org1:") + kind});
        EXPECT_EQ(empty.exitCode, 0) << kind;
        EXPECT_EQ(empty.out, std::string("zri:ostrel:account::org1:") + kind + "\n\n");
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(PermissionReportIdentity, WarnsOfEveryFailedListingAndEndsWithAFailure) {
    scriptUser();
    // Two listings fail at different depths: the user's roles, and the permissions of the policy
    // inside the group. Both are caught, so the rest is still read and printed, and the failure
    // shows in the warnings and the exit code.
    on(memberPath(realmName(), USER) + "/roles", R"({"message":"forbidden"})", 403);
    on(PM + "/groups/" + segment(GROUP) + "/policies/" + segment(GROUP_POLICY) + "/permissions", "{}", 404);
    // The filter hides rows but not failures: both warnings appear although neither listing
    // concerns the one row left.
    const auto verbose = run({"permission", "report", USER, "--match-action=write"});
    EXPECT_EQ(verbose.exitCode, 3);
    EXPECT_EQ(
        verbose.out,
        USER +
            "\n"
            "└── " +
            GROUP +
            "\n"
            "    └── allow write               for zri:ostrel:data:::cat-e                      (via svc-data)\n");
    EXPECT_THAT(verbose.err, HasSubstr("WARNING: 403 response received while trying to get roles of " + USER +
                                       ". Reported data will be incomplete!"));
    EXPECT_THAT(verbose.err, HasSubstr("WARNING: 404 response received while trying to get permissions of " +
                                       GROUP_POLICY + ". Reported data will be incomplete!"));
    EXPECT_THAT(verbose.err, HasSubstr("The permission report is incomplete: 2 listings failed"));

    const auto marked = run({"permission", "report", USER, "--json"});
    EXPECT_EQ(marked.exitCode, 3);
    // The JSON form marks the gap in the output itself, so a reader of that text alone can tell
    // that rows may be lacking.
    EXPECT_EQ(json(marked.out).at("incomplete"), true);
    EXPECT_EQ(run({"permission", "report", USER, "--quiet"}).exitCode, 3);
}

TEST_F(PermissionReportIdentity, KeepsThePagesReadBeforeAListingFailed) {
    scriptUser();
    // The first page brings p-1 and the token "2", and the request with the token is refused. The
    // listing fails as a whole, yet p-1 must stay in the report.
    platform().on("GET", memberPath(realmName(), USER) + "/permissions", [](const support::RecordedRequest& request) {
        if (request.query.find("pageToken=") == std::string::npos) {
            return support::Reply::json(
                items(perm("p-1", "allow", "read", "zri:ostrel:data:::cat-a", "svc-data"), "2"));
        }
        return support::Reply::json(R"({"message":"unavailable"})", 403);
    });
    const auto quiet = run({"permission", "report", USER, "--match-action=read", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 3);
    // Only actions equal to "read" remain, so the role's readResource is absent. The row of the
    // group's policy shows that the later listings were still read after the failure.
    EXPECT_EQ(quiet.out,
              "allow read                zri:ostrel:data:::cat-a                      svc-data\n"
              "null  read                zri:ostrel:data:::cat-f                      svc-y\n");
    EXPECT_THAT(quiet.err, HasSubstr("403 response received while trying to get permissions of " + USER));
}

TEST_F(PermissionReportIdentity, EndsWithoutAReportWhenTheGroupsOrPlanPoliciesCannotBeListed) {
    scriptUser();
    // Unlike the roles above, a refused list of groups is not turned into a warning: the run stops
    // and prints no partial report.
    on(memberPath(realmName(), USER) + "/groups", R"({"message":"forbidden"})", 403);
    const auto groups = run({"permission", "report", USER});
    EXPECT_EQ(groups.exitCode, 3);
    EXPECT_EQ(groups.out, "");
    EXPECT_THAT(groups.err, HasSubstr("403"));

    // Restores the groups' answer, so that the refused plan policies are the only failure in the
    // second run.
    scriptUser();
    on(realmPath(realmName()) + "/plans/" + segment(PLAN) + "/policies", "{}", 403);
    platform().clearRecords();
    const auto plans = run({"permission", "report", USER});
    EXPECT_EQ(plans.exitCode, 3);
    EXPECT_EQ(plans.out, "");
    // The realm is read first, so a failure there ends the run before any request for the member.
    // The record was cleared above because the first run did ask for the member's listings.
    EXPECT_THAT(calls(), Not(::testing::Contains(HasSubstr("/members/"))));
}

TEST_F(PermissionReportIdentity, ChecksItsOptionsInOrderBeforeAnyListing) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The checks of the command itself end with 3: a kind that cannot be reported, a user without
    // an id, text that is no ZRI, and pairs of options that exclude one another. Wrong usage ends
    // with 1: two output forms at once, or no ZRI at all. The empty message of the last case
    // matches any error text, so only its exit code and the empty output count.
    const std::vector<Case> cases = {
        {{"zri:ostrel:account::org1:catalog/x"}, 3, "Invalid ZRI resource: zri:ostrel:account::org1:catalog/x"},
        {{"zri:ostrel:account::org1:user"}, 3, "Invalid ZRI resource: zri:ostrel:account::org1:user"},
        {{"not a zri"}, 3, "not a zri"},
        {{USER, "--service-id=a", "--service-id-alias=b"},
         3,
         "Either --service-id or --service-id-alias can be specified"},
        {{USER, "--project", "zri:ostrel:authorization::org1:project/p1", "--linkable-to",
          "zri:ostrel:account::org1:realm/org1"},
         3,
         "Either --project or --linkable-to can be specified"},
        {{USER, "--json", "--quiet"}, 1, "Only one option"},
        {{}, 1, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"permission", "report"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto refused = run(args);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.message;
        EXPECT_THAT(refused.err, HasSubstr(c.message));
        EXPECT_EQ(refused.out, "");
    }
    // Holds for all the cases together, since the record is not cleared between them; calls()
    // leaves out the lookup of the signed-in app.
    EXPECT_TRUE(calls().empty());
}

}  // namespace

}  // namespace permission_report_identity_test
