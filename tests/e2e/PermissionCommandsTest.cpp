// The "permission" commands of the shipped binary against the fake account and authorization services: requests,
// outputs, an incomplete report with its warning and exit code, and verbose logging without the bearer token.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string REALM = "zri:ostrel:account::org1:realm/org1";
const std::string REALM_PATH = "/account/v1.1/realms/zri%3Aostrel%3Aaccount%3A%3Aorg1%3Arealm%2Forg1";
const std::string FILTER = "zri:ostrel:authorization:::filter/f1";

class PermissionCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        service_.setTokenPrefix("bearer-e2e-");
        fake.serveEveryApi();
        fake.on("GET", "/account/v1/app/me/authorization",
                support::Reply::json(
                    R"({"app":{"clientId":"c1"},"permissions":[)"
                    R"({"id":"PERM-1","effect":"allow","action":"read","resource":"zri:ostrel:data:::c1"}]})"));
        fake.on("GET", "/authorization/v1.1/realms/zri%3Aostrel%3Aaccount%3A%3Aorg1%3Arealm%2Forg1/filter",
                support::Reply::json(R"({"zri":")" + FILTER + R"(","name":"Boundary","statements":[]})"));
        fake.on("GET", REALM_PATH + "/policies",
                support::Reply::json(R"({"items":[{"zri":"zri:ostrel:authorization::org1:policy/p1"}]})"));
        fake.on("GET", REALM_PATH + "/policies/zri%3Aostrel%3Aauthorization%3A%3Aorg1%3Apolicy%2Fp1/permissions",
                support::Reply::json(
                    R"({"items":[{"id":"p-3","effect":"deny","action":"manage","serviceId":"svc-acct"}]})"));
        fake.on("GET", REALM_PATH + "/plans", support::Reply::json(R"({"items":[]})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args, bool verbose = false) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        if (verbose) runner.env("QEV_VERBOSE", "headers");
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(PermissionCommandsE2e, ListsThePermissionsOfTheApp) {
    const auto listed = qev({"permission", "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "ZRI" + std::string(42, ' ') + "allow" + std::string(40, ' ') + "\nzri:ostrel:data:::c1" +
                              std::string(25, ' ') + "read" + std::string(41, ' ') + "\n");
    EXPECT_EQ(qev({"permission", "list", "--quiet"}).out, "zri:ostrel:data:::c1 allow:read \n");
    const auto request = service_.platform().requestsTo("GET", "/account/v1/app/me/authorization");
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request[0].query, "includeAllPermissions=true");
    EXPECT_EQ(request[0].header("Authorization").value_or("").rfind("Bearer bearer-e2e-", 0), 0u);
}

TEST_F(PermissionCommandsE2e, ShowsTheAccessFilterOfARealm) {
    const auto shown = qev({"permission", "access", "show", REALM});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.out, "ZRI       " + FILTER + "\nname      Boundary\nstatements\n\n");
    EXPECT_EQ(qev({"permission", "access", "show", REALM, "--quiet"}).out, FILTER + "\n");
    const auto refused = qev({"permission", "access", "show", "zri:ostrel:account::org1:user/u1"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Invalid realm/role ZRI."));
}

TEST_F(PermissionCommandsE2e, ReportsARealmAndMarksAnIncompleteReport) {
    const auto report = qev({"permission", "report", REALM});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    EXPECT_EQ(report.out, REALM +
                              "\n└── zri:ostrel:authorization::org1:policy/p1\n    └── deny  manage              for "
                              "<no resource>                                (via svc-acct)\n");
    const auto json = boost::json::parse(qev({"permission", "report", REALM, "--json"}).out);
    EXPECT_EQ(json.at("permissions").at(0).at("lineage").at(0), "zri:ostrel:authorization::org1:policy/p1");

    service_.platform().on("GET", REALM_PATH + "/plans", support::Reply::json(R"({"message":"no"})", 403));
    const auto incomplete = qev({"permission", "report", REALM, "--quiet"}, true);
    EXPECT_EQ(incomplete.exitCode, 3);
    EXPECT_EQ(incomplete.out, "deny  manage              <no resource>                                svc-acct\n");
    EXPECT_THAT(incomplete.err, HasSubstr("403 response received while trying to get plans of " + REALM +
                                          ". Reported data will be incomplete!"));
    EXPECT_THAT(incomplete.err, HasSubstr("The permission report is incomplete: 1 listing failed"));
    EXPECT_THAT(incomplete.err, Not(HasSubstr("bearer-e2e-")));

    const auto bad = qev({"permission", "report", "zri:ostrel:account::org1:catalog/x"});
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_THAT(bad.err, HasSubstr("Invalid ZRI resource: zri:ostrel:account::org1:catalog/x"));
    EXPECT_EQ(qev({"permission", "report", REALM, "--json", "--quiet"}).exitCode, 1);
}

}  // namespace
