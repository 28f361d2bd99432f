// "project access grant" and "project access revoke" in their three modes, in process against the fake account
// service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ProjectCommandsFixture.h"

namespace {

using namespace qev::test::project;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Ends in a slash so that an encoded identity can be appended directly.
const std::string MEMBERS = PROJECT_PATH + "/members/";
// Encoded ZRI prefixes that turn a plain ID into a path segment: USER + "u1" stands for
// zri:ostrel-dev:account::myrealm:user/u1. Groups belong to the authorization service, the other
// two to account.
const std::string USER = "zri%3Aostrel-dev%3Aaccount%3A%3Amyrealm%3Auser%2F";
const std::string APP = "zri%3Aostrel-dev%3Aaccount%3A%3Amyrealm%3Aapp%2F";
const std::string GROUP = "zri%3Aostrel-dev%3Aauthorization%3A%3Amyrealm%3Agroup%2F";
// Policies appear in two spellings: plain in arguments, request bodies and output, percent-encoded
// in DELETE paths. Each pair must be changed together.
const std::string Q1 = "zri:ostrel:authorization::myrealm:policy/q1";
const std::string Q2 = "zri:ostrel:authorization::myrealm:policy/q2";
const std::string Q3 = "zri:ostrel:authorization::myrealm:policy/q3";
const std::string Q1_PATH = "zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Apolicy%2Fq1";
const std::string Q2_PATH = "zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Apolicy%2Fq2";

// One handler answers each POST and DELETE below the project, so tests check what was sent rather
// than set up routes. An identity whose ID contains "u-broken" is refused with 403.
class ProjectAccess : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        for (const char* method : {"POST", "DELETE"}) {
            platform().onPrefix(method, PROJECT_PATH + "/", [](const support::RecordedRequest& request) {
                // Deciding by path lets a single identity fail in the middle of a run while those
                // before it succeed.
                if (request.path.find("u-broken") != std::string::npos) {
                    return support::Reply::json(R"({"title":"Forbidden","status":403})", 403);
                }
                return support::Reply::json(R"({"policies":[]})");
            });
        }
    }
    // Every request of the run, realm lookups included.
    std::vector<std::string> allCalls() const {
        // Reads the platform's record directly, since calls() leaves the realm lookups out. The
        // lines hold method and path, without a query.
        std::vector<std::string> lines;
        for (const auto& request : platform().apiRequests()) lines.push_back(request.method + " " + request.path);
        return lines;
    }
    std::string p() const { return zriText(PROJECT); }
};

// Identities are given as bare IDs, so the realm has to be fetched to build their ZRIs. The
// expected calls repeat that lookup before each grant, three times for three identities.
TEST_F(ProjectAccess, GrantsMembershipLookingUpTheRealmPerIdentity) {
    const auto result = run({"project", "access", "grant", PROJECT, "--user", "u1", "--app", "a1", "--group", "g1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "User u1 has been granted access to the project " + p() + "\n" +
                              "Application a1 has been granted access to the project " + p() + "\n" +
                              "Group g1 has been granted access to the project " + p() + "\n");
    EXPECT_THAT(allCalls(), ElementsAre("GET /account/v1/app/me", "POST " + MEMBERS + USER + "u1",
                                        "GET /account/v1/app/me", "POST " + MEMBERS + APP + "a1",
                                        "GET /account/v1/app/me", "POST " + MEMBERS + GROUP + "g1"));
    EXPECT_EQ(run({"project", "access", "grant", PROJECT, "--user", "u1", "--quiet"}).out, "");
}

TEST_F(ProjectAccess, GrantsPoliciesToMembersAndToTheProject) {
    const auto one = run({"project", "access", "grant", PROJECT, "--user", "u1", "--policy", Q1});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out,
              "User u1 has been granted access to the project " + p() + " with attached policy " + zriText(Q1) + "\n");
    // One --policy takes several values. The message switches to the plural and joins them with a
    // comma.
    const auto two = run({"project", "access", "grant", PROJECT, "--user", "u1", "--policy", Q1, Q2});
    EXPECT_EQ(two.out, "User u1 has been granted access to the project " + p() + " with attached policies " +
                           zriText(Q1) + ", " + zriText(Q2) + "\n");
    // The records of both runs are still there: sent[0] is the grant of one policy, sent[1] the
    // grant of two.
    const auto sent = requestsTo("POST", MEMBERS + USER + "u1/policies");
    ASSERT_EQ(sent.size(), 2u);
    // All policies of a grant travel in one body, each wrapped in its own object.
    EXPECT_EQ(json(sent[1].body), json(R"({"policies":[{"policy":")" + Q1 + R"("},{"policy":")" + Q2 + R"("}]})"));
    // Paths are matched whole here, so the two requests ending in "u1/policies" do not count as
    // "u1".
    EXPECT_EQ(requestsTo("POST", MEMBERS + USER + "u1").size(), 0u) << "no separate membership request";

    // Cleared so that the call check below sees the project run alone.
    platform().clearRecords();
    const auto project = run({"project", "access", "grant", PROJECT, "--project", "--policy", Q1, Q2, Q3});
    ASSERT_EQ(project.exitCode, 0) << project.err;
    EXPECT_EQ(project.out, "Attached policies " + zriText(Q1) + ", " + zriText(Q2) + ", " + zriText(Q3) +
                               " to the project " + p() + "\n");
    // Three policies still make one request. Attaching to the project uses its own path and
    // touches no member.
    EXPECT_THAT(calls(), ElementsAre("POST " + PROJECT_PATH + "/attachedPolicies"));
}

// Unlike a grant, a revoke names the policy in the path, so each pair needs its own DELETE. Two
// users and two policies give four requests, with the policies running fastest.
TEST_F(ProjectAccess, RevokesOnePolicyPerRequest) {
    const auto members = run({"project", "access", "revoke", PROJECT, "--user", "u1", "u2", "--policy", Q1, Q2});
    ASSERT_EQ(members.exitCode, 0) << members.err;
    EXPECT_THAT(calls(), ElementsAre("DELETE " + MEMBERS + USER + "u1/policies/" + Q1_PATH,
                                     "DELETE " + MEMBERS + USER + "u1/policies/" + Q2_PATH,
                                     "DELETE " + MEMBERS + USER + "u2/policies/" + Q1_PATH,
                                     "DELETE " + MEMBERS + USER + "u2/policies/" + Q2_PATH));
    EXPECT_THAT(members.out, HasSubstr("User u2 has been revoked access to the policy " + zriText(Q2) +
                                       " in the project " + p() + "\n"));

    platform().clearRecords();
    const auto project = run({"project", "access", "revoke", PROJECT, "--project", "--policy", Q1, Q2});
    // Detaching reports one line per policy, where attaching reports them all in one.
    EXPECT_EQ(project.out, "Detached policy " + zriText(Q1) + " from the project " + p() + "\nDetached policy " +
                               zriText(Q2) + " from the project " + p() + "\n");
    EXPECT_THAT(calls(), ElementsAre("DELETE " + PROJECT_PATH + "/attachedPolicies/" + Q1_PATH,
                                     "DELETE " + PROJECT_PATH + "/attachedPolicies/" + Q2_PATH));

    platform().clearRecords();
    // Without --policy the membership itself is deleted.
    const auto membership = run({"project", "access", "revoke", PROJECT, "--app", "a1"});
    EXPECT_EQ(membership.out, "Application a1 has been revoked access to the project " + p() + "\n");
    EXPECT_THAT(calls(), ElementsAre("DELETE " + MEMBERS + APP + "a1"));
}

// Of three users the second is refused. u1 keeps its grant and its output line, with no DELETE to
// undo it, and u3 is never requested.
TEST_F(ProjectAccess, StopsAtTheFirstFailure) {
    const auto result = run({"project", "access", "grant", PROJECT, "--user", "u1", "u-broken", "u3"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, "User u1 has been granted access to the project " + p() + "\n");
    EXPECT_THAT(calls(), ElementsAre("POST " + MEMBERS + USER + "u1", "POST " + MEMBERS + USER + "u-broken"));
}

TEST_F(ProjectAccess, RefusesBadOptionsBeforeAnyRequest) {
    // The project target needs a policy and excludes the other three kinds, while users, apps and
    // groups can be combined in one command.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"grant", PROJECT}, "At least one of --user, --app, --group, --project must be provided"},
        {{"grant", PROJECT, "--policy", Q1}, "At least one of --user, --app, --group, --project must be provided"},
        {{"grant", PROJECT, "--project"}, "The --project option requires at least one --policy to be specified"},
        {{"revoke", PROJECT, "--project", "--policy", Q1, "--group", "g1"},
         "The --project option cannot be used with --user, --app or --group"},
        {{"grant", PROJECT, "--user="}, "cannot be empty"},
        {{"grant", PROJECT, "--user", "u1", "--policy", "not-a-zri"}, ""},
        {{"revoke", "not-a-zri", "--user", "u1"}, ""},
    };
    for (const auto& c : cases) {
        platform().clearRecords();
        // The cases start at the subcommand, so the common words are put in front.
        std::vector<std::string> args{"project", "access"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = run(args);
        EXPECT_NE(result.exitCode, 0) << c.message;
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // Uses allCalls() so that even a realm lookup counts as a request. The arguments must be
        // checked before any network traffic.
        EXPECT_TRUE(allCalls().empty()) << c.message;
    }
}

}  // namespace
