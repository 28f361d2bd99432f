// "permission report" with --project, --linkable-to and the service aliases, in process against the fake
// project-management service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "PermissionReportFixture.h"

namespace permission_report_linkable_test {

namespace {

using namespace qev::test::permission;
using qev::test::permission::GROUP;  // over the Windows headers' type of that name
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string PROJECT = "zri:ostrel:authorization::org1:project/p1";
const std::string REALM = "zri:ostrel:account::org1:realm/org1";
const std::string RESOURCE_PLAN = "zri:ostrel:authorization::org1:resourcePlan/rp1";
const std::string RESOURCE_POLICY = "zri:ostrel:authorization::org1:resourcePolicy/rq1";
// The list of resource types is read page by page, and the reports on what can be linked ask once
// for each entry in it.
const std::string TYPES = PM + "/services/resourceTypes";

// Adds to the shared fixture the paths and scripted answers that several of these tests need.
class PermissionReportLinkable : public PermissionReportFixture {
protected:
    std::string projectMember() const { return PM + "/projects/" + segment(PROJECT) + "/members/" + segment(USER); }
    // Two pages of resource types; the second has one without resourceType.
    void scriptTypes() {
        // A request without a query gets the first page and the token 2; a request with a query
        // gets the last page, which has no token. The two pages hold three entries, and these lead
        // to three requests for linkable permissions, the last of them without a resourceType.
        platform().on("GET", TYPES, [](const support::RecordedRequest& request) {
            if (request.query.empty()) return support::Reply::json(items(R"({"resourceType":"catalog"})", "2"));
            return support::Reply::json(items(R"({"resourceType":"schema"},{"serviceId":"x"})"));
        });
    }
    // Cuts off the header line. Text without a line break comes back whole, since npos + 1 is 0.
    std::string rows(const std::string& out) const { return out.substr(out.find('\n') + 1); }
};

TEST_F(PermissionReportLinkable, ReportsTheEffectivePermissionsInAProject) {
    // The fake returns both permissions whatever the query says, so the missing row for the other
    // resource shows that the command also applies --match-resource to the answer itself.
    on(projectMember() + "/permissions",
       items(perm("p-1", "allow", "read", "zri:ostrel:data:::cat-a", "svc-data") + "," +
             perm("p-2", "allow", "read", "zri:ostrel:data:::other", "svc-data")));
    const auto verbose = run(
        {"permission", "report", USER, "--project", PROJECT, "--service-id", "svc-data", "--match-resource", "cat"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The project stands as a node between the user and the permissions held in it.
    EXPECT_EQ(
        verbose.out,
        USER + "\n└── " + PROJECT +
            "\n    └── allow read                for zri:ostrel:data:::cat-a                      (via svc-data)\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + projectMember() + "/permissions?resource=cat&serviceId=svc-data"));

    // Forgets the request made so far, so that the check for no calls below covers just the role
    // and the realm.
    platform().clearRecords();
    // A role is accepted but has nothing to report: the header is followed by an empty line, the
    // exit code is 0 and no request is sent. A realm is refused with an error instead.
    const auto role = run({"permission", "report", "zri:ostrel:authorization::org1:role/r", "--project", PROJECT});
    EXPECT_EQ(role.exitCode, 0);
    EXPECT_EQ(role.out, "zri:ostrel:authorization::org1:role/r\n\n");
    const auto realm = run({"permission", "report", REALM, "--project", PROJECT});
    EXPECT_EQ(realm.exitCode, 3);
    EXPECT_THAT(realm.err, HasSubstr("Realm type not supported with --project option"));
    EXPECT_TRUE(calls().empty());

    // A refused request for the project's permissions fails the whole report, and not even the
    // header is printed. The linkable report below differs: it goes on with what it could get.
    on(projectMember() + "/permissions", "{}", 403);
    const auto failed = run({"permission", "report", USER, "--project", PROJECT});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.out, "");
}

TEST_F(PermissionReportLinkable, ReportsWhatCanBeLinkedToAProjectTypeByType) {
    scriptTypes();
    const std::string linkable = projectMember() + "/linkable/permissions";
    // Just the schema type is refused. The requests for catalog and for the entry without a type
    // each get the same permission.
    platform().on("GET", linkable, [](const support::RecordedRequest& request) {
        if (request.query.find("resourceType=schema") != std::string::npos) {
            return support::Reply::json(R"({"message":"no"})", 403);
        }
        return support::Reply::json(items(perm("p-1", "allow", "link", "zri:ostrel:data:::cat-a", "svc-data")));
    });
    const auto verbose = run({"permission", "report", USER, "--linkable-to", PROJECT, "--match-resource", "cat"});
    // The report is printed in spite of the refusal, but the exit code still tells that it is
    // incomplete.
    EXPECT_EQ(verbose.exitCode, 3);
    // The header is the project to link to, not the user. The two equal rows come from two
    // separate requests and are not merged.
    EXPECT_EQ(verbose.out,
              PROJECT +
                  "\n"
                  "├── allow link                for zri:ostrel:data:::cat-a                      (via svc-data)\n"
                  "└── allow link                for zri:ostrel:data:::cat-a                      (via svc-data)\n");
    EXPECT_THAT(verbose.err, HasSubstr("WARNING: 403 response received while trying to get project linkable "
                                       "permissions of " +
                                       PROJECT + ". Reported data will be incomplete!"));
    // The types of a page are used before the next page is fetched, so the request with
    // pageToken=2 comes after the one for catalog. The pattern is sent along as resource=cat.
    EXPECT_THAT(calls(),
                ElementsAre("GET " + TYPES, "GET " + linkable + "?resource=cat&resourceType=catalog",
                            "GET " + TYPES + "?pageToken=2", "GET " + linkable + "?resource=cat&resourceType=schema",
                            "GET " + linkable + "?resource=cat"));
    EXPECT_TRUE(platform().requestsTo("GET", TYPES)[0].header("X-Correlation-ID").has_value());
}

TEST_F(PermissionReportLinkable, ReportsWhatCanBeLinkedInARealmWithItsResourcePlans) {
    scriptTypes();
    const std::string realm = realmPath(REALM);
    // One plan has an external id with a space in it, the other has none; the queries checked
    // below depend on that.
    on(realm + "/resourcePlans", items(R"({"zri":")" + RESOURCE_PLAN + R"(","externalId":"ext 1"},{"zri":"bare"})"));
    on(realm + "/resourcePlans/" + segment(RESOURCE_PLAN) + "/resourcePolicies", items(zriItem(RESOURCE_POLICY)));
    on(realm + "/resourcePlans/" + segment(RESOURCE_PLAN) + "/resourcePolicies/" + segment(RESOURCE_POLICY) +
           "/permissions",
       items(perm("p-9", "allow", "read", "zri:ostrel:data:::cat-z", "svc-data")));
    // A plan without policies has no rows, so its branch is missing from the expected tree.
    on(realm + "/resourcePlans/bare/resourcePolicies", items(""));
    // The answer for dog does not match the pattern and must vanish from the report.
    on(realm + "/linkable/permissions", items(perm("p-1", "allow", "link", "zri:ostrel:data:::cat-a", "svc-data") +
                                              "," + perm("p-2", "allow", "link", "zri:ostrel:data:::dog", "svc-data")));
    const auto verbose = run({"permission", "report", APP_ID, "--linkable-to", REALM, "--match-resource=cat"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The plans come first, then one linkable row for each of the three type entries, since the
    // fake gives every one of them the same answer. The header line is left out of the comparison.
    EXPECT_EQ(
        rows(verbose.out),
        "├── " + RESOURCE_PLAN +
            "\n"
            "│   └── " +
            RESOURCE_POLICY +
            "\n"
            "│       └── allow read                for zri:ostrel:data:::cat-z                      (via svc-data)\n"
            "├── allow link                for zri:ostrel:data:::cat-a                      (via svc-data)\n"
            "├── allow link                for zri:ostrel:data:::cat-a                      (via svc-data)\n"
            "└── allow link                for zri:ostrel:data:::cat-a                      (via svc-data)\n");
    const auto plans =
        platform().requestsTo("GET", realm + "/resourcePlans/" + segment(RESOURCE_PLAN) + "/resourcePolicies");
    ASSERT_EQ(plans.size(), 1u);
    // The external id goes with the request for the plan's policies, with its space written as
    // %20. The plan without one is asked for with no query at all.
    EXPECT_EQ(plans[0].query, "externalId=ext%201");
    EXPECT_EQ(platform().requestsTo("GET", realm + "/resourcePlans/bare/resourcePolicies")[0].query, "");
    // For a realm the pattern is applied to the answers and not sent, unlike for a project. The
    // search text ends in an equals sign, so resourceType= does not match it. The app given as
    // identity appears in no path either.
    for (const auto& request : platform().apiRequests()) {
        EXPECT_EQ(request.query.find("resource="), std::string::npos) << request.path;
        EXPECT_EQ(request.path.find(segment(APP_ID)), std::string::npos) << request.path;
    }
}

TEST_F(PermissionReportLinkable, RefusesTargetsAndIdentitiesThatCannotLink) {
    // A group fails on both sides: it is neither a realm nor a project to link to, and neither a
    // user nor an app that could link. Both runs are refused before a request goes out.
    const auto group = run({"permission", "report", USER, "--linkable-to", GROUP});
    EXPECT_EQ(group.exitCode, 3);
    EXPECT_THAT(group.err,
                HasSubstr("Invalid linkable-to ZRI: " + GROUP + ". Valid values are either realm or project ZRI."));
    const auto member = run({"permission", "report", GROUP, "--linkable-to", PROJECT});
    EXPECT_EQ(member.exitCode, 3);
    EXPECT_THAT(member.err, HasSubstr("Invalid ZRI: " + GROUP +
                                      ". Provide either User or App ZRI when using --linkable-to option."));
    EXPECT_TRUE(calls().empty());
}

TEST_F(PermissionReportLinkable, ReplacesServiceIdsWithAliasesLookingEachUpOnce) {
    // Two rows share svc-data and one has svc-bare, so a lookup for each row would ask for
    // svc-data twice.
    on(projectMember() + "/permissions",
       items(perm("p-1", "allow", "read", "r1", "svc-data") + "," + perm("p-2", "allow", "write", "r2", "svc-data") +
             "," + perm("p-3", "allow", "read", "r3", "svc-bare")));
    on(PM + "/services/svc-data", R"({"serviceId":"svc-data","serviceIdAlias":"data"})");
    // This service answers but has no alias, so its row keeps the service id.
    on(PM + "/services/svc-bare", R"({"serviceId":"svc-bare"})");
    const auto quiet = run({"permission", "report", USER, "--project", PROJECT, "--service-id-alias-only", "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out,
              "allow read                r1                                           data\n"
              "allow write               r2                                           data\n"
              "allow read                r3                                           svc-bare\n");
    EXPECT_EQ(platform().requestsTo("GET", PM + "/services/svc-data").size(), 1u);
    EXPECT_EQ(platform().requestsTo("GET", PM + "/services/svc-bare").size(), 1u);

    // An alias names the service whose rows stay, and they show the alias.
    platform().on("GET", PM + "/services", [](const support::RecordedRequest& request) {
        // Just the alias data finds a service. Other aliases get an empty list, which is what
        // makes nope an unknown alias further down.
        if (request.query.find("serviceIdAlias=data") != std::string::npos) {
            return support::Reply::json(items(R"({"serviceId":"svc-data","serviceIdAlias":"data"})"));
        }
        return support::Reply::json(items(""));
    });
    // The fixture's function needs its qualified name, because the variable json already hides it
    // within its own initializer. The project still answers with three rows, and the svc-bare row
    // is dropped by the command.
    const auto json = PermissionCommandsFixture::json(
        run({"permission", "report", USER, "--project", PROJECT, "--service-id-alias", "data", "--json"}).out);
    ASSERT_EQ(json.at("permissions").as_array().size(), 2u);
    EXPECT_EQ(json.at("permissions").at(0).at("serviceAlias"), "data");
    EXPECT_FALSE(json.at("permissions").at(0).as_object().contains("serviceId"));
    // The quiet run asked the same path before, so the last request is the one to look at. The
    // service is sent by its id, not by its alias.
    EXPECT_THAT(platform().requestsTo("GET", projectMember() + "/permissions").back().query,
                HasSubstr("serviceId=svc-data"));

    const auto unknown = run({"permission", "report", USER, "--service-id-alias", "nope"});
    EXPECT_EQ(unknown.exitCode, 3);
    EXPECT_THAT(unknown.err, HasSubstr("Unknown service ID alias: nope"));
    // The two options exclude each other, even when the user and the alias are valid.
    const auto pair =
        run({"permission", "report", USER, "--service-id-alias", "data", "--project", PROJECT, "--linkable-to", REALM});
    EXPECT_THAT(pair.err, HasSubstr("Either --project or --linkable-to can be specified"));
}

TEST_F(PermissionReportLinkable, PassesOnTheRealCauseOfAFailedAliasLookup) {
    // A refusal says nothing about whether the alias exists, so the error must carry the 403 and
    // not call the alias unknown.
    on(PM + "/services", R"({"message":"token expired"})", 403);
    const auto refused = run({"permission", "report", USER, "--service-id-alias", "data"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("403"));
    EXPECT_THAT(refused.err, Not(HasSubstr("Unknown service ID alias")));
    // A 404 does count as an unknown alias. The new script replaces the 403 for the same path.
    on(PM + "/services", "{}", 404);
    EXPECT_THAT(run({"permission", "report", USER, "--service-id-alias", "data"}).err,
                HasSubstr("Unknown service ID alias: data"));
}

}  // namespace

}  // namespace permission_report_linkable_test
