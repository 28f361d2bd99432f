// The move command against the scripted migration service: its three modes, their checks, requests and outputs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PipelineFake.h"

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;

const std::string PROJECT = "zri:ostrel::project:proj-1";
// PROJECT with each colon written as %3A, the form in which it must appear in a query.
const std::string ENCODED_PROJECT = "zri%3Aostrel%3A%3Aproject%3Aproj-1";

// Without a suffix this is the path that starts a migration; /revert and /report lead to the other
// two modes.
std::string migration(const std::string& suffix = "") {
    return v2(std::string("/pipelines/") + P1 + "/migration" + suffix);
}

// Fills up with spaces on the right and leaves longer text as it is. The comparison comes first
// because the subtraction is unsigned and would wrap around to a huge count. For example, "
// severity: " has 12 characters and gets 4 spaces at width 16.
std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

class MoveCommand : public PipelineFake {
protected:
    // Puts the command and the pipeline id in front of the options. The arguments are taken by
    // value, so the caller's list can be used again.
    CommandRun move(std::vector<std::string> args) const {
        args.insert(args.begin(), {"pipeline", "move", P1});
        return run(args);
    }
    // Matches by prefix, so calls to /revert and /report are counted along with plain migrations.
    std::size_t migrationCalls() {
        std::size_t calls = 0;
        for (const auto& request : platform().requests()) calls += request.path.starts_with(migration()) ? 1 : 0;
        return calls;
    }
};

TEST_F(MoveCommand, ChecksItsOptionsBeforeAnyRequest) {
    // An empty err means that the error text is not compared, only the exit code.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const std::string numberMessage =
        "ERROR: The --number-of-versions parameter is required for pipeline migration to project and migration "
        "report\n";
    const std::string targetMessage =
        "ERROR: The --target-project parameter is required for pipeline migration to project and migration report\n";
    // The number of versions is checked before the project, so no options at all gives the message
    // about the number. A report can do without the number but not without the project, and adding
    // --revert-to-group does not lift that. A number that cannot be parsed ends with exit code 1
    // instead of 3.
    const std::vector<Case> cases{
        {{"--target-project=" + PROJECT}, 3, numberMessage},
        {{}, 3, numberMessage},
        {{"--number-of-versions=2"}, 3, targetMessage},
        {{"--report"}, 3, targetMessage},
        {{"--report", "--revert-to-group", "--number-of-versions=2"}, 3, targetMessage},
        {{"--number-of-versions=two", "--target-project=" + PROJECT}, 1, ""},
    };
    for (const auto& c : cases) {
        const CommandRun result = move(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << result.err;
        if (!c.err.empty()) {
            EXPECT_EQ(result.err, c.err) << ::testing::PrintToString(c.args);
        }
    }
    // Called through run because move would add the pipeline id, whose absence is the point here.
    EXPECT_EQ(run({"pipeline", "move", "--revert-to-group"}).exitCode, 1);
    // Covers all the runs above: none of them may reach the migration service.
    EXPECT_EQ(migrationCalls(), 0u);
}

TEST_F(MoveCommand, MigratesWithTheNumberOfVersionsAndTheProject) {
    // The same answer serves the three runs below, which differ only in their output option.
    platform().on("POST", migration(),
                  support::Reply::json(R"({"status":"inProgress","source":"GROUP-1","target":")" + PROJECT + R"("})"));
    const auto args = std::vector<std::string>{"--number-of-versions=2", "--target-project=" + PROJECT};
    const CommandRun verbose = move(args);
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    // The sentence speaks of a finished migration even though the status is inProgress; the quiet
    // and JSON outputs show the status itself.
    EXPECT_EQ(verbose.out, std::string("Pipeline ") + P1 + " has been migrated to the " + PROJECT + " project\n");
    auto quiet = args;
    quiet.push_back("--quiet");
    EXPECT_EQ(move(quiet).out, "inProgress\n");
    auto json = args;
    json.push_back("--json");
    // The members are printed as source, target and status, whatever their order in the answer.
    EXPECT_EQ(move(json).out, "{\n    \"source\": \"GROUP-1\",\n    \"target\": \"" + PROJECT +
                                  "\",\n    \"status\": \"inProgress\"\n}\n");
    const auto posts = platform().requestsTo("POST", migration());
    ASSERT_EQ(posts.size(), 3u);
    // Both options travel in the query, and the output options leave no trace there.
    EXPECT_EQ(posts[0].query, "numberOfVersions=2&targetProjectZri=" + ENCODED_PROJECT);
    // The fallback to empty text turns a missing header into a failed comparison with size 0. Each
    // run has to send a new id, hence the comparison of the first two requests.
    EXPECT_EQ(posts[0].header("X-Request-ID").value_or("").size(), 36u);
    EXPECT_NE(posts[0].header("X-Request-ID"), posts[1].header("X-Request-ID"));
}

TEST_F(MoveCommand, RevertsWithoutFurtherOptions) {
    // The group is not known to the caller: the target in this answer is where the message gets
    // GROUP-1 from.
    platform().on("POST", migration("/revert"),
                  support::Reply::json(R"({"status":"completed","source":")" + PROJECT + R"(","target":"GROUP-1"})"));
    EXPECT_EQ(move({"--revert-to-group"}).out,
              std::string("Pipeline ") + P1 + " has been reverted to the GROUP-1 group\n");
    EXPECT_EQ(move({"--revert-to-group", "--quiet"}).out, "completed\n");
    const auto posts = platform().requestsTo("POST", migration("/revert"));
    ASSERT_EQ(posts.size(), 2u);
    // A revert sends no parameters, since the pipeline id in the path is enough.
    EXPECT_EQ(posts[0].query, "");
    EXPECT_EQ(posts[0].header("X-Request-ID").value_or("").size(), 36u);
    // An answer without a target prints the empty text in its place.
    platform().on("POST", migration("/revert"), support::Reply::json("{}"));
    EXPECT_EQ(move({"--revert-to-group"}).out, std::string("Pipeline ") + P1 + " has been reverted to the  group\n");
}

TEST_F(MoveCommand, ReportsReadinessBeforeAnyMigration) {
    struct Case {
        std::string name;
        std::string answer;
        std::string out;
    };
    // Each expected report begins with this text, and the number of slots follows directly. The
    // label has 37 characters, so three spaces bring the value to column 40.
    const std::string head = "Readiness report:\n" + pad("remaining resource slots in project: ", 40);
    // One resource stands in for the template, an input catalog and the output catalog, so the
    // same ZRI shows up under three labels.
    const std::string entry = R"({"zri":"zri:ostrel::catalog:in-1","alreadyInProject":true})";
    // An empty list and a missing one print differently: empty lists give "No version is ready
    // yet" and "No warnings", missing ones print nothing. Missing slots count as 0 and a missing
    // address leaves its line blank. Within a warning, empty additionalDetails print "nothing",
    // while for m3, which has none, the line is left out. A lastAction of null counts as no
    // migration.
    const std::vector<Case> cases{
        {"no versions and no warnings",
         R"({"readinessReport":{"status":"ready","remainingResourceSlotsInProject":3,"pipelineContactEmail":"a@b.c",)"
         R"("versionReadinessReports":[],"warnings":[]},"lastAction":null})",
         head + "3\n" + pad("pipeline contact email: ", 40) +
             "a@b.c\nNo version is ready yet\nwarnings:\nNo warnings\n"},
        {"absent members", R"({"readinessReport":{}})", head + "0\n" + pad("pipeline contact email: ", 40) + "\n"},
        {"a version and warnings",
         R"({"readinessReport":{"versionReadinessReports":[{"pipelineVersionId":"v-1","pipelineTemplate":)" + entry +
             R"(,"inputCatalogs":[)" + entry +
             R"(,{"zri":"zri:ostrel::catalog:in-2","alreadyInProject":false}],"outputCatalog":)" + entry +
             R"(,"runAsId":{"zri":"zri:ostrel::app:a-1","alreadyInProject":false}}],)"
             R"("warnings":[{"severity":"high","message":"m1","additionalDetails":[]},)"
             R"({"severity":"low","pipelineId":"p-1","templateZri":"zri:t","additionalDetails":)"
             R"([{"message":"m2","pipelineVersionId":"v-2"}]},{"message":"m3"}]}})",
         head + "0\n" + pad("pipeline contact email: ", 40) +
             "\nversion readiness reports:\n  Report of version v-1:\n" + pad("  pipeline template ZRI: ", 40) +
             "zri:ostrel::catalog:in-1(in project)\n  input catalogs:\n    ZRI: zri:ostrel::catalog:in-1(in project)\n"
             "    ZRI: zri:ostrel::catalog:in-2(not in project yet)\n"
             "  output catalog ZRI: zri:ostrel::catalog:in-1(in project)\n"
             "  runAsId ZRI: zri:ostrel::app:a-1(not in project yet)\nwarnings:\n" +
             pad("  severity: ", 16) + "high\n" + pad("  message: ", 16) + "m1\n  additionalDetails: nothing\n" +
             pad("  severity: ", 16) + "low\n" + pad("  pipeline ID: ", 16) + "p-1\n" + pad("  template ZRI: ", 16) +
             "zri:t\n  additionalDetails:\n" + pad("    message: ", 25) + "m2\n" +
             pad("    pipeline version ID: ", 25) + "v-2\n" + pad("  message: ", 16) + "m3\n"},
    };
    for (const auto& c : cases) {
        // Scripts the path anew for each case, so the next run sees its own answer.
        platform().on("GET", migration("/report"), support::Reply::json(c.answer));
        // The report wins over the revert.
        const CommandRun result = move({"--report", "--revert-to-group", "--target-project=" + PROJECT});
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        // The command ends its output with one more line break than the report text itself has.
        EXPECT_EQ(result.out, c.out + "\n") << c.name;
    }
    // Without a last action the quiet output is the readiness status.
    platform().on("GET", migration("/report"), support::Reply::json(R"({"readinessReport":{"status":"ready"}})"));
    EXPECT_EQ(move({"--report", "--target-project=" + PROJECT, "--quiet"}).out, "ready\n");
    const auto gets = platform().requestsTo("GET", migration("/report"));
    ASSERT_FALSE(gets.empty());
    // The first request gave no number of versions, so the parameter is left out and not sent
    // empty.
    EXPECT_EQ(gets[0].query, "targetProjectZri=" + ENCODED_PROJECT);
    // Each case passed --revert-to-group as well, so this shows that a report does not set off a
    // revert.
    EXPECT_TRUE(platform().requestsTo("POST", migration("/revert")).empty());
    // Only the request matters here, so the result of the run is dropped. A number that is given
    // goes along with the report.
    move({"--report", "--target-project=" + PROJECT, "--number-of-versions=4"});
    EXPECT_EQ(platform().requestsTo("GET", migration("/report")).back().query,
              "numberOfVersions=4&targetProjectZri=" + ENCODED_PROJECT);
}

TEST_F(MoveCommand, ReportsTheLastMigrationWhenThereIsOne) {
    // The answer holds both a readiness report and a last action, so it shows which of the two is
    // printed. The second version has no id.
    platform().on(
        "GET", migration("/report"),
        support::Reply::json(
            R"({"readinessReport":{"status":"ready"},"lastAction":{"status":"completed","source":"GROUP-1234",)"
            R"("target":")" +
            PROJECT +
            R"(","requestedAt":"2024-01-01T00:00:00Z","pipelineId":"p-1",)"
            R"("versionDetails":[{"pipelineVersionId":"v-1"},{},{"pipelineVersionId":"v-3"}]}})"));
    // The details of the last migration replace the readiness report altogether. The version
    // without an id is skipped and leaves no empty place between the commas.
    EXPECT_EQ(move({"--report", "--target-project=" + PROJECT}).out,
              "Details of the pipeline migration:\n" + pad("source group ID: ", 30) + "GROUP-1234\n" +
                  pad("target project ZRI: ", 30) + PROJECT + "\n" + pad("migration status: ", 30) + "completed\n" +
                  pad("last updated: ", 30) + "2024-01-01T00:00:00Z\n" + pad("pipeline ID: ", 30) + "p-1\n" +
                  pad("pipeline versions: ", 30) + "v-1, v-3\n\n");
    // The quiet status follows the same choice: completed from the last action, not ready from the
    // readiness report.
    EXPECT_EQ(move({"--report", "--target-project=" + PROJECT, "--quiet"}).out, "completed\n");
}

TEST_F(MoveCommand, AReportLackingAResourceNameFailsToPrint) {
    // The template here has no zri. Other missing members print as 0, as blank or not at all, but
    // a resource without its name is an error.
    platform().on("GET", migration("/report"),
                  support::Reply::json(R"({"readinessReport":{"versionReadinessReports":[{"pipelineVersionId":"v-1",)"
                                       R"("pipelineTemplate":{"alreadyInProject":true}}]}})"));
    const CommandRun result = move({"--report", "--target-project=" + PROJECT});
    EXPECT_EQ(result.exitCode, 3);
    // The error has to name the missing member, so that the cause can be found from the message.
    EXPECT_THAT(result.err, ::testing::HasSubstr("zri"));
}

}  // namespace
