// "project policy create", "update", "show", "delete" and "list" in process against the fake account service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../ProjectCommandsFixture.h"
#include "support/InterruptProbe.h"
#include "support/TempDir.h"

namespace {

using namespace qev::test::project;
using H = ostrel::platform::cli::ConsoleFormatHelper;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The constants in this group build on one another, so their order matters: objects at namespace
// scope in one source file are initialized from top to bottom, and a POLICY_PATH placed above
// POLICIES would read a string that isn't constructed yet.
const std::string POLICIES = PROJECT_PATH + "/policies";
const std::string POLICY = "zri:ostrel:authorization::myrealm:policy/q1";
// The ZRI travels as one percent-encoded path segment: ":" becomes %3A and "/" becomes %2F, so
// "policy/q1" ends up as "policy%2Fq1" and its slash doesn't open a further segment. The encoded
// form is spelled out, which checks the command's encoding against fixed text.
const std::string POLICY_PATH = POLICIES + "/zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Apolicy%2Fq1";
// The answer allows "read" and "write" while DEFINITION allows "read" alone. That difference lets
// the creation test tell the body the command sent from the reply it prints with --json.
const std::string ANSWER =
    R"({"id":"q1","zri":")" + POLICY +
    R"(","name":"Readers","type":"custom",)"
    R"("permissions":[{"resource":"zri:ostrel:data:::c1","resourceType":"catalog","allowedActions":["read","write"]}]})";
const std::string DEFINITION =
    R"({"name":"Readers","permissions":[{"resource":"zri:ostrel:data:::c1","resourceType":"catalog","allowedActions":["read"]}]})";

// Gives the tests a definition file on disk and default answers for the four policy routes. A test
// that needs another answer registers the same method and path again before its run, and the later
// registration is the one that counts. The attachment route gets no answer in SetUp(), so the
// deletion tests call attachments() first.
class ProjectPolicy : public ProjectCommandsFixture {
protected:
    void SetUp() override {
        ProjectCommandsFixture::SetUp();
        file_ = files_.write("policy.json", DEFINITION).string();
        platform().on("POST", POLICIES, support::Reply::json(ANSWER, 201));
        platform().on("PUT", POLICY_PATH, support::Reply::json(ANSWER));
        platform().on("GET", POLICY_PATH, support::Reply::json(ANSWER));
        platform().on("DELETE", POLICY_PATH, support::Reply::text("", 204));
    }
    // The items are JSON array text pasted in as it stands, brackets included, such as "[]" for a
    // policy without attachments. The path is registered without a query, yet it answers the
    // request that arrives with "?limit=10".
    void attachments(const std::string& items) {
        platform().on("GET", POLICY_PATH + "/members", support::Reply::json(R"({"items":)" + items + "}"));
    }
    qev::test::TempDir files_;
    std::string file_;
};

TEST_F(ProjectPolicy, CreatesAndUpdatesFromTheDefinitionFile) {
    const auto created = run({"project", "policy", "create", PROJECT, "--config", file_});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "Policy " + zriText(POLICY) + " has been created in project " + zriText(PROJECT) + "\n");
    // Taken before the two further creations below, which post to the same path; counted after
    // them, the size would be 3 instead of 1.
    const auto sent = requestsTo("POST", POLICIES);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json(sent[0].body), json(R"({"name":"Readers","permissions":[{"resource":"zri:ostrel:data:::c1",)"
                                       R"("resourceType":"catalog","allowedActions":["read"]}]})"));
    EXPECT_EQ(run({"project", "policy", "create", PROJECT, "--config=" + file_, "--quiet"}).out, POLICY + "\n");
    EXPECT_EQ(json(run({"project", "policy", "create", PROJECT, "--config", file_, "--json"}).out), json(ANSWER));

    const auto updated = run({"project", "policy", "update", PROJECT, POLICY, "--config", file_});
    ASSERT_EQ(updated.exitCode, 0) << updated.err;
    EXPECT_EQ(updated.out, "Policy " + zriText(POLICY) + " has been updated in project " + zriText(PROJECT) + "\n");
    EXPECT_EQ(requestsTo("PUT", POLICY_PATH).size(), 1u);
}

TEST_F(ProjectPolicy, ReadsTheDefinitionFromStandardInput) {
    // The input has to be in place before the run, because "--config -" makes the command read the
    // definition from there during the run.
    harness_.input(DEFINITION);
    const auto created = run({"project", "policy", "create", PROJECT, "--config", "-", "--quiet"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(json(requestsTo("POST", POLICIES).at(0).body).at("name"), "Readers");
}

TEST_F(ProjectPolicy, RefusesABrokenDefinitionBeforeAnyRequest) {
    // The text stops right after the colon, so the file can be read but not parsed. That gives
    // exit code 3, unlike the missing file in the table below, which gives 1.
    const std::string broken = files_.write("broken.json", "{\"name\": ").string();
    const auto result = run({"project", "policy", "create", PROJECT, "--config", broken});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("Couldn't parse the project policy configuration"));
    const struct {
        std::vector<std::string> args;
        // In this table 1 stands for a missing argument, a file that isn't there or a type outside
        // the accepted set, and 3 for a policy argument that is present but isn't a ZRI.
        int exitCode;
    } cases[] = {
        {{"project", "policy", "create", PROJECT}, 1},
        {{"project", "policy", "create", PROJECT, "--config", (files_.path() / "missing.json").string()}, 1},
        {{"project", "policy", "show", PROJECT}, 1},
        {{"project", "policy", "list", PROJECT, "--type", "foo"}, 1},
        {{"project", "policy", "show", PROJECT, "not-a-zri"}, 3},
    };
    for (const auto& c : cases) {
        const auto refused = run(c.args);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.args.back() << refused.err;
    }
    EXPECT_THAT(run({"project", "policy", "list", PROJECT, "--type", "foo"}).err,
                HasSubstr("Unsupported project policy type: foo"));
    // The records aren't cleared anywhere in this test, so this covers the broken file, the whole
    // table and the repeated list command.
    EXPECT_TRUE(calls().empty());
}

TEST_F(ProjectPolicy, ShowsTheSheet) {
    const auto verbose = run({"project", "policy", "show", PROJECT, POLICY});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // Padding comes before styling, so the 25 columns count the label's own characters and not
    // whatever boldText adds around them.
    const auto label = [](const std::string& text) { return boldText(H::padRight(text, 25)); };
    // ANSWER has no description, hence the "-". The permission columns are as wide as their
    // longest value plus 5: the resource has 20 characters, giving 25, and "catalog" has 7, giving
    // 12.
    EXPECT_EQ(verbose.out, "Details of the project policy:\n" + label("ID") + "q1\n" + label("ZRI") + zriText(POLICY) +
                               "\n" + label("name") + "Readers\n" + label("description") + "-\n" + label("type") +
                               "custom\n\npermissions\n" + boldText(H::padRight("resource", 25)) +
                               boldText(H::padRight("type", 12)) + boldText("allowed actions") + "\n" +
                               H::padRight("zri:ostrel:data:::c1", 25) + H::padRight("catalog", 12) + "read, write\n");
    EXPECT_EQ(run({"project", "policy", "show", PROJECT, POLICY, "--quiet"}).out, POLICY + "\n");

    // Replaces the answer from SetUp() with a sparse one. The missing type leaves its value blank,
    // with no "-". The resource column takes its width from the header, 8 + 5 = 13, while the type
    // column is 0 + 5 = 5, its header not counted. The table follows the blank line without a
    // "permissions" heading.
    platform().on(
        "GET", POLICY_PATH,
        support::Reply::json(R"({"zri":")" + POLICY + R"(","permissions":[{"resource":"r"}],"nonZriPermissions":[]})"));
    EXPECT_THAT(run({"project", "policy", "show", PROJECT, POLICY}).out,
                HasSubstr(label("type") + "\n\n" + boldText(H::padRight("resource", 13)) +
                          boldText(H::padRight("type", 5)) + boldText("allowed actions") + "\n"));
}

TEST_F(ProjectPolicy, DeletesOnlyAnUnattachedPolicyUnlessForced) {
    attachments("[]");
    const auto deleted = run({"project", "policy", "delete", PROJECT, POLICY});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Policy " + zriText(POLICY) + " has been deleted from project " + zriText(PROJECT) + "\n");
    // The order is the point here: the attachments are looked up before the deletion is sent,
    // since a lookup made afterwards couldn't prevent it.
    EXPECT_THAT(calls(), ElementsAre("GET " + POLICY_PATH + "/members?limit=10", "DELETE " + POLICY_PATH));
    EXPECT_THAT(clock_->sleeps(), ElementsAre(std::chrono::milliseconds(2000)));

    // One attachment is enough to refuse; the refusal is a failure, not a success.
    platform().clearRecords();
    attachments(R"([{"member":"zri:ostrel:account::myrealm:user/u1","identityType":"user"}])");
    const auto refused = run({"project", "policy", "delete", PROJECT, POLICY});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Use qev project access list <project ZRI> command to know the identities "
                                       "attached with the policy before proceeding with delete policy operation"));
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(requestsTo("DELETE", POLICY_PATH).size(), 0u);

    const auto forced = run({"project", "policy", "delete", PROJECT, POLICY, "--force", "--quiet"});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, "");
    EXPECT_EQ(requestsTo("DELETE", POLICY_PATH).size(), 1u);
    // Clearing the platform's records leaves the clock's list alone, so the one sleep counted here
    // is the 2000 ms wait of the first, unforced deletion. A wait after the forced one would make
    // it 2.
    EXPECT_EQ(clock_->sleeps().size(), 1u) << "a forced deletion of an attached policy does not wait";
}

// An interrupt during the wait after the deletion ends the wait, says so on standard error and prints the deletion.
TEST_F(ProjectPolicy, AnInterruptDuringTheWaitAfterTheDeletionStillPrintsIt) {
    QEV_SKIP_WITHOUT_CONSOLE();
    attachments("[]");
    auto clock =
        std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(1500), std::chrono::seconds(2));
    // The harness and runInterrupted() must share this one clock, and it has to be installed
    // before the command runs; otherwise the command would wait on a clock the probe doesn't see.
    harness_.clock(clock);
    const auto deleted = qev::test::runInterrupted(*clock, [&] {
        return run({"project", "policy", "delete", PROJECT, POLICY});
    });
    // The service has already carried out the deletion when the wait begins, so an interrupt there
    // can't undo it and the command still succeeds.
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "Policy " + zriText(POLICY) + " has been deleted from project " + zriText(PROJECT) + "\n");
    EXPECT_EQ(deleted.err, "WARNING: The wait was interrupted\n");
    EXPECT_THAT(calls(), ElementsAre("GET " + POLICY_PATH + "/members?limit=10", "DELETE " + POLICY_PATH));
}

TEST_F(ProjectPolicy, ListsUpToTheLimit) {
    // Serves ten policies per page, even numbers "custom" and odd ones "ostrel-platform", and
    // ignores the type in the query. A request without a page token gets the token "t2"; one with
    // a token gets the last page, which carries none and so ends the listing.
    platform().on("GET", POLICIES, [](const support::RecordedRequest& request) {
        std::string items;
        for (int i = 0; i < 10; ++i) {
            items += std::string(i ? "," : "") + R"({"zri":"zri:ostrel:authorization::myrealm:policy/q)" +
                     std::to_string(i) + R"(","type":")" + (i % 2 ? "ostrel-platform" : "custom") + R"("})";
        }
        const bool second = request.query.find("pageToken=") != std::string::npos;
        return support::Reply::json(R"({"items":[)" + items + "]" + (second ? "" : R"(,"pageToken":"t2")") + "}");
    });
    const auto three = run({"project", "policy", "list", PROJECT, "--limit", "3", "--type", "CUSTOM"});
    ASSERT_EQ(three.exitCode, 0) << three.err;
    // The sample ZRI has 43 characters, so the column is 43 + 5 = 48 wide.
    const int width = static_cast<int>(std::string("zri:ostrel:authorization::myrealm:policy/q0").size()) + 5;
    // The row for q1 is "ostrel-platform" although CUSTOM was asked for: the type is passed to the
    // service as a filter, and the command prints what comes back without filtering again.
    EXPECT_EQ(three.out, boldText(H::padRight("ZRI", width)) + boldText("type") + "\n" +
                             zriText(H::padRight("zri:ostrel:authorization::myrealm:policy/q0", width)) + "custom\n" +
                             zriText(H::padRight("zri:ostrel:authorization::myrealm:policy/q1", width)) +
                             "ostrel-platform\n" +
                             zriText(H::padRight("zri:ostrel:authorization::myrealm:policy/q2", width)) +
                             "custom\n\nUse " + boldText("qev project policy show <project ZRI> <policy ZRI>") +
                             " to display more information about a project policy\n");
    // The first page of ten already covers the limit of 3, so the page token it carries isn't
    // followed.
    EXPECT_THAT(calls(), ElementsAre("GET " + POLICIES + "?projectPolicyType=CUSTOM"));

    platform().clearRecords();
    const auto all = json(run({"project", "policy", "list", PROJECT, "--json"}).out);
    // Two pages of ten make 20. The second page repeats the ZRIs of the first, so this also shows
    // that duplicates are kept.
    EXPECT_EQ(all.at("policies").as_array().size(), 20u);
    EXPECT_EQ(calls().size(), 2u);

    // With no rows the ZRI column is 0 + 5 = 5 wide, its header not counted, and the closing hint
    // is left out. Quiet output is then empty, without even a line break.
    platform().on("GET", POLICIES, support::Reply::json(R"({"items":[]})"));
    EXPECT_EQ(run({"project", "policy", "list", PROJECT}).out,
              boldText(H::padRight("ZRI", 5)) + boldText("type") + "\n");
    EXPECT_EQ(run({"project", "policy", "list", PROJECT, "--quiet"}).out, "");
}

}  // namespace
