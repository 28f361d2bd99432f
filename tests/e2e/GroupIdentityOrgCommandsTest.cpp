// The "group", "identity" and "org" commands of the shipped binary against the fake account and authentication
// services: requests, outputs, refusals and exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "base/text/Base64.h"
#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Drives account and identity commands end to end: the binary turns short names into full resource
// names, calls the fake platform, and the tests compare the recorded requests with the printed
// output. SetUp has to register the API answers and the realm before a command runs, since the
// expected resource names contain that realm. Each test then adds the answers its own commands
// need and calls qev, which runs in the temporary home as working directory. Refusals are checked
// by exit code and, for most of them, by message.
class GroupIdentityOrgE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        fake.serveEveryApi();
        // The realm given here ends up in the names the commands build: with R1, the user U1
        // becomes zri:ostrel-dev:account::R1:user/U1.
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"R1"})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    RunResult qev(const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        // The working directory is the home as well, so a test can write a file there and pass it
        // by its bare name, as idp.xml is.
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_).workDir(home_.path().string());
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(GroupIdentityOrgE2e, GroupMembersAreAddedByTheirRealmNames) {
    auto& fake = service_.platform();
    // A prefix is registered because the rest of the path differs for each member. The answer is
    // 204 with an empty body, so the command has to build its message from its own arguments.
    fake.onPrefix("POST", "/account/v1.1/groups/", [](const support::RecordedRequest&) {
        return support::Reply::json("", 204);
    });
    const auto added = qev({"group", "member", "add", "G1", "--user", "U1", "--app", "A1"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "User U1 has been added to the group G1\nApplication A1 has been added to the group G1\n");
    std::vector<std::string> paths;
    for (const auto& request : fake.apiRequests()) {
        // The log also holds other calls, such as the realm lookup, so only member posts are kept.
        // Calling rfind with position 0 tests for a prefix without searching further into the
        // path.
        if (request.method == "POST" && request.path.rfind("/account/v1.1/groups/", 0) == 0) {
            paths.push_back(request.path);
            EXPECT_THAT(request.header("Authorization").value_or(""), HasSubstr("Bearer "));
        }
    }
    // The resource names travel as single path segments, so their colons become %3A and the slash
    // becomes %2F. The group name is under authorization, while the user and the app are under
    // account.
    const std::string group = "/account/v1.1/groups/zri%3Aostrel-dev%3Aauthorization%3A%3AR1%3Agroup%2FG1/members/";
    // Comparing whole vectors also fixes the order and the number of calls: the user first, then
    // the app, one request each.
    EXPECT_EQ(paths, (std::vector<std::string>{group + "zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Auser%2FU1",
                                               group + "zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Aapp%2FA1"}));

    // Naming no member at all ends with exit code 3, whereas an unknown value for --type below
    // ends with 1.
    const auto none = qev({"group", "member", "remove", "G1"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_THAT(none.err, HasSubstr("Please provide the member you want to add with --app or --user option"));
    EXPECT_EQ(qev({"group", "member", "list", "G1", "--type", "robot"}).exitCode, 1);
}

TEST_F(GroupIdentityOrgE2e, IdentityProviderFromAFileAndRefusedSources) {
    const std::string metadata = "<EntityDescriptor\nentityID=\"x\"/>\n";
    home_.write("idp.xml", metadata);
    service_.platform().onPrefix("POST", "/authentication/v1.1/realms/", [](const support::RecordedRequest&) {
        return support::Reply::json(R"({"samlIdentityProviderZri":"zri:ostrel-dev:account::R1:samlIdentityProvider/P1"})");
    });
    const auto created = qev({"identity", "provider", "create", "Corp", "generic", "idp.xml", "--quiet"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "zri:ostrel-dev:account::R1:samlIdentityProvider/P1\n");
    const auto sent = service_.platform().requestsTo(
        "POST", "/authentication/v1.1/realms/zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1/samlIdentityProviders");
    ASSERT_EQ(sent.size(), 1u);
    const auto body = boost::json::parse(sent[0].body).as_object();
    // The file content is sent as Base64 of its exact bytes, so the line breaks in the metadata
    // must survive. The source field carries the name as typed, not a full path.
    EXPECT_EQ(body.at("metadataContent"), boost::json::value(base::text::base64Encode(metadata)));
    EXPECT_EQ(body.at("metadataSource"), boost::json::value("idp.xml"));

    const auto plainHttp = qev({"identity", "provider", "metadata", "validate", "generic", "http://127.0.0.1:1/m.xml"});
    EXPECT_EQ(plainHttp.exitCode, 3);
    EXPECT_THAT(plainHttp.err, HasSubstr("https only"));
    // The name is well formed but denotes an app, so it is the kind of resource that is refused
    // here, not the syntax.
    const auto wrongKind = qev({"identity", "provider", "show", "zri:ostrel-dev:account::R1:app/A1"});
    EXPECT_EQ(wrongKind.exitCode, 3);
    EXPECT_THAT(wrongKind.err, HasSubstr("Unexpected ZRI entity type for requested resource : "));
    EXPECT_EQ(qev({"identity", "provider", "list", "--limit", "x"}).exitCode, 1);
}

TEST_F(GroupIdentityOrgE2e, OrgListingsAndTheirOptionChecks) {
    // The group has a comma in its name and no description, which covers two CSV rules at once:
    // the name is quoted, and the absent value leaves an empty last column.
    service_.platform().on("GET", "/account/v1.1/groups",
                           support::Reply::json(R"({"data":[{"id":"g1","zri":"zri:g1","name":"Ops, team"}]})"));
    const auto csv = qev({"org", "group", "list", "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out, "group ID,name,description\ng1,\"Ops, team\",\n");
    const auto managers = qev({"org", "app", "list", "--manager"});
    EXPECT_EQ(managers.exitCode, 3);
    EXPECT_THAT(managers.err, HasSubstr("You must specify --csv parameter to use --manager"));
    const auto trust = qev({"org", "trust", "show", "zri:ostrel-dev:account::R1:realm/R1"});
    EXPECT_EQ(trust.exitCode, 1);
}

}  // namespace
