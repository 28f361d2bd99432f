// The "project" commands of the shipped binary against the fake account service: requests, outputs in each format,
// refusals with their exit codes, and verbose logging without the bearer token.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace project_commands_test {

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the shipped binary's project commands against a fake account service and checks exit codes,
// output and recorded requests. The fixture registers replies for one project, its members and one
// policy; a test adds or replaces replies where it needs others. Verbose runs are also searched
// for the prefix that the fixture gives to the service's tokens, to show that headers are logged
// without them.
const std::string PROJECT = "zri:ostrel:authorization::myrealm:project/p1";
// PROJECT as a single path segment: ":" becomes "%3A" and "/" becomes "%2F", since a bare slash
// would split the ZRI in two. It is written out by hand, so it has to change together with
// PROJECT.
const std::string PROJECT_PATH = "/account/v1.1/projects/zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Aproject%2Fp1";

const std::string POLICY_SEGMENT = "zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Apolicy%2Fq1";

class ProjectCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        support::FakePlatform& fake = service_.platform();
        const std::string url = fake.url();
        // Gives the tokens a recognisable start, so that the tests can search the output for it.
        // It has to be set before a command fetches a token.
        service_.setTokenPrefix("bearer-e2e-");
        // This base URL already ends in the version, so the command appends "/projects" directly
        // to it.
        fake.on(
            "GET", "/lookup/v1/platform/apis/account/v1.1",
            support::Reply::json(R"([{"api":"account","version":"v1.1","baseURL":")" + url + R"(/account/v1.1"}])"));
        fake.on("POST", "/account/v1.1/projects",
                support::Reply::json(R"({"id":"p1","zri":")" + PROJECT + R"(","name":"One"})", 201));
        fake.on("GET", "/account/v1.1/projects/me",
                support::Reply::json(R"({"items":[{"id":"p1","zri":")" + PROJECT + R"(","name":"One"}]})"));
        fake.on("PATCH", PROJECT_PATH, support::Reply::json(R"({"id":"p1","zri":")" + PROJECT + R"("})"));
        // A project deletion looks here for resources to delete first. The empty list leaves just
        // the project itself.
        fake.on("GET", PROJECT_PATH + "/resources", support::Reply::json(R"({"items":[]})"));
        fake.on("DELETE", PROJECT_PATH, support::Reply::text("", 204));
        fake.on("GET", "/lookup/v1/platform/apis/account/v1",
                support::Reply::json(R"([{"api":"account","version":"v1","baseURL":")" + url + R"(/account/v1"}])"));
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"myrealm"})"));
        // Answers a POST for any member, whatever its encoded ZRI. A wrong member path would
        // therefore still succeed, so the test has to check the exact path itself.
        fake.onPrefix("POST", PROJECT_PATH + "/members/",
                      [](const support::RecordedRequest&) { return support::Reply::text("", 204); });
        // The policy still has the member u1, which is what makes its deletion refused below.
        fake.on("GET", PROJECT_PATH + "/policies/" + POLICY_SEGMENT + "/members",
                support::Reply::json(
                    R"({"items":[{"member":"zri:ostrel-dev:account::myrealm:user/u1","identityType":"user"}]})"));
        config_ = qev::test::writeE2eHome(home_, service_, url);
    }

    // With verbose set, the command logs request headers, which the token checks depend on.
    // Without it, the searches for the token prefix would prove nothing.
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

TEST_F(ProjectCommandsE2e, CreateListUpdateAndDelete) {
    const auto created = qev({"project", "create", "p1", "One", "--skip-sharing-with-user", "--json"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(boost::json::parse(created.out),
              boost::json::parse(R"({"id":"p1","zri":")" + PROJECT + R"(","name":"One"})"));
    const auto creation = service_.platform().requestsTo("POST", "/account/v1.1/projects");
    ASSERT_EQ(creation.size(), 1u);
    // Just the id and the name are sent; options that were not given don't appear in the body.
    EXPECT_EQ(boost::json::parse(creation[0].body), boost::json::parse(R"({"id":"p1","name":"One"})"));

    const auto listed = qev({"project", "list", "One", "--quiet"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, PROJECT + "\n");
    // The query holds the limit alone, so the name "One" is not passed to the service in it. With
    // no recorded request, at(0) throws and the test fails.
    EXPECT_EQ(service_.platform().requestsTo("GET", "/account/v1.1/projects/me").at(0).query, "limit=100");

    const auto updated = qev({"project", "update", PROJECT, "--name", "Two"}, true);
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    EXPECT_THAT(updated.out, HasSubstr(" has been updated"));
    EXPECT_EQ(service_.platform().count("PATCH", PROJECT_PATH + "/settings"), 0u) << "no setting was given";
    // Shows that headers were really logged. Otherwise the missing token in the next check could
    // simply mean that verbose output was off.
    EXPECT_THAT(updated.err, HasSubstr("Authorization"));
    EXPECT_THAT(updated.err + updated.out, Not(HasSubstr("bearer-e2e-")));

    const auto deleted = qev({"project", "delete", PROJECT, "--quiet"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "");
    EXPECT_EQ(service_.platform().count("DELETE", PROJECT_PATH), 1u);
}

TEST_F(ProjectCommandsE2e, RefusesBadOptionsAndReportsServiceFailures) {
    // The first two rows are refused for their arguments with 1. The last is a service failure
    // with 3: the fixture has no reply for a GET of the project itself.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"project", "create", "p1"}, 1, ""},
        {{"project", "update", PROJECT, "--scope-access", "all"}, 1, "thisProjectOnly"},
        {{"project", "show", PROJECT}, 3, ""},
    };
    for (const auto& c : cases) {
        const auto result = qev(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args.back();
    }
    EXPECT_EQ(service_.platform().count("PATCH", PROJECT_PATH), 0u);
}

TEST_F(ProjectCommandsE2e, AccessGrantAndARefusedPolicyDeletion) {
    const auto granted = qev({"project", "access", "grant", PROJECT, "--user", "u1", "--group", "g1"});
    ASSERT_EQ(granted.exitCode, 0) << granted.err;
    EXPECT_THAT(granted.out, HasSubstr("User u1 has been granted access to the project "));
    EXPECT_THAT(granted.out, HasSubstr("Group g1 has been granted access to the project "));
    // The bare "g1" is expanded to a full ZRI, zri:ostrel-dev:authorization::myrealm:group/g1,
    // before it is encoded. Its partition is "ostrel-dev", although the project's own ZRI has
    // "ostrel".
    EXPECT_EQ(service_.platform().count(
                  "POST", PROJECT_PATH + "/members/zri%3Aostrel-dev%3Aauthorization%3A%3Amyrealm%3Agroup%2Fg1"),
              1u);

    const auto refused =
        qev({"project", "policy", "delete", PROJECT, "zri:ostrel:authorization::myrealm:policy/q1", "--quiet"});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("qev project access list <project ZRI>"));
    // The refusal comes from reading the policy's members, so no DELETE may have been sent. The
    // error points to the command that lists who has access.
    EXPECT_EQ(service_.platform().count("DELETE", PROJECT_PATH + "/policies/" + POLICY_SEGMENT), 0u);

    const auto noIdentity = qev({"project", "access", "grant", PROJECT, "--project"});
    EXPECT_NE(noIdentity.exitCode, 0);
    EXPECT_THAT(noIdentity.err, HasSubstr("The --project option requires at least one --policy to be specified"));
}

TEST_F(ProjectCommandsE2e, DeletesTheProjectsOwnArtifactsWithoutLoggingItsToken) {
    support::FakePlatform& fake = service_.platform();
    const std::string artifactPath = "/artifact/v1/artifact/zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aa1%3A1";
    fake.on(
        "GET", "/lookup/v1/platform/apis/artifact/v1",
        support::Reply::json(R"([{"api":"artifact","version":"v1","baseURL":")" + fake.url() + R"(/artifact/v1"}])"));
    // Registered again for the same path, this has to take the place of the fixture's empty list.
    // One artifact has the relation "home" and the other just "reference", and the deletion must
    // tell them apart.
    fake.on("GET", PROJECT_PATH + "/resources",
            support::Reply::json(
                R"({"items":[{"resource":"zri:ostrel:artifact:::g:a1:1","type":"artifact","relation":"home"},)"
                R"({"resource":"zri:ostrel:artifact:::g:other:1","type":"artifact","relation":"reference"}]})"));
    fake.on("DELETE", artifactPath, support::Reply::json("{}"));

    const auto deleted = qev({"project", "delete", PROJECT}, true);
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_THAT(deleted.out, HasSubstr(" has been deleted"));
    const auto artifactDeletions = fake.requestsTo("DELETE", artifactPath);
    ASSERT_EQ(artifactDeletions.size(), 1u);
    EXPECT_EQ(artifactDeletions[0].query, "force=false");
    // The referenced artifact belongs elsewhere and must stay: its path is the one above with
    // "other" in place of "a1".
    EXPECT_EQ(fake.count("DELETE", "/artifact/v1/artifact/zri%3Aostrel%3Aartifact%3A%3A%3Ag%3Aother%3A1"), 0u);
    // The project goes as well, once, after its own artifact was dealt with successfully.
    EXPECT_EQ(fake.count("DELETE", PROJECT_PATH), 1u);
    EXPECT_THAT(deleted.err, HasSubstr("Authorization"));
    // Covers the artifact requests too, so the token must stay out of the log for a second service
    // as well as for the account service.
    EXPECT_THAT(deleted.err + deleted.out, Not(HasSubstr("bearer-e2e-")));
}

}  // namespace

}  // namespace project_commands_test
