// The pipeline version list and delete commands in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PipelineFake.h"

namespace version_list_delete_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;

// Checks the printed table, the quiet and JSON forms of the version list, and the order of
// requests when a version is deleted. The tests script their own replies, since the fixture adds
// none, and then compare output and recorded calls. Listing takes one request and sorts on the
// client side, while a forced delete must finish its cancel before the version is removed. Text
// that is too long for a column is never cut.
const std::string PIPELINE = std::string("/pipelines/") + P1;
const std::string V4 = "41111111-2222-4333-8444-555555555555";  // a version without a number

// Fills up to the width but never shortens. The size test comes first because the subtraction is
// unsigned and would wrap to a huge count for longer text.
std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

class VersionListDelete : public PipelineFake {};

TEST_F(VersionListDelete, ListsHighestNumberFirstWithTheSchedule) {
    // The versions arrive as 1, none, 3, 2 and must be printed as 3, 2, 1, with the one that has
    // no number last. The 41-character name is one longer than its column.
    platform().on(
        "GET", v2(PIPELINE + "/versions"),
        support::Reply::json(std::string("[") + R"({"id":")" + V1 + R"(","name":"one","versionNumber":1,)" +
                             R"("state":"ready"},{"id":")" + V4 + R"(","name":"none"},)" + R"({"id":")" + V3 +
                             R"(","name":"three","versionNumber":3,"state":"running","multiRegionEnabled":true,)" +
                             R"("schedulerConfiguration":{"timeTriggerOptions":{"cronJobExpression":"0 * * * *"}}},)" +
                             R"({"id":")" + V2 + R"(","name":")" + std::string(41, 'n') +
                             R"(","versionNumber":2,"state":"scheduled",)" +
                             R"("schedulerConfiguration":{"catalogTriggerOptions":"version_resolver"}}])"));
    const std::string header = pad("name", 40) + pad("ID", 40) + pad("version number", 18) + pad("state", 18) +
                               pad("schedule", 18) + pad("multi-region enabled", 18);
    // The header line is printed without trailing spaces, although the rows below keep theirs.
    const auto trimmed = [](std::string line) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    };
    const CommandRun verbose = run({"pipeline", "version", "list", P1});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    // A space always follows the name, so the 41-character name still stands apart from the id,
    // and its row simply shifts right. Missing fields differ: number and state stay blank, the
    // schedule reads "none" and multi-region reads "false". A catalog trigger is shown as
    // "data-change", a time trigger as its cron expression.
    EXPECT_EQ(verbose.out, trimmed(header) + "\n" + pad("three ", 40) + pad(V3, 40) + pad("3", 18) +
                               pad("running", 18) + pad("0 * * * *", 18) + pad("true", 18) + "\n" +
                               std::string(41, 'n') + " " + pad(V2, 40) + pad("2", 18) + pad("scheduled", 18) +
                               pad("data-change", 18) + pad("false", 18) + "\n" + pad("one ", 40) + pad(V1, 40) +
                               pad("1", 18) + pad("ready", 18) + pad("none", 18) + pad("false", 18) + "\n" +
                               pad("none ", 40) + pad(V4, 40) + pad("", 18) + pad("", 18) + pad("none", 18) +
                               pad("false", 18) + "\n\n" +
                               "Use qev pipeline version show <pipeline ID> <pipeline version ID> to display more "
                               "information about a pipeline version\n");
    EXPECT_EQ(run({"pipeline", "version", "list", P1, "--quiet"}).out,
              std::string(V3) + "\n" + V2 + "\n" + V1 + "\n" + V4 + "\n");
    const std::string json = run({"pipeline", "version", "list", P1, "--json"}).out;
    EXPECT_TRUE(json.starts_with("{\"pipelineVersions\": [\n    {\n")) << json;
    // The JSON form keeps the same order, judged by where each id first appears in the text.
    EXPECT_LT(json.find(V3), json.find(V2));
    EXPECT_LT(json.find(V2), json.find(V1));
    // Covers the three runs above: whatever the output form, the command reads the list and no
    // single version, and it sends no query parameters.
    EXPECT_THAT(pipelineCalls(), ::testing::Each("GET /v2" + PIPELINE + "/versions"));
    for (const auto& request : platform().requestsTo("GET", v2(PIPELINE + "/versions"))) {
        EXPECT_EQ(request.query, "");
    }
    expectFreshIdentifiers();
}

TEST_F(VersionListDelete, AnEmptyListHasNoHint) {
    // Listing accepts a pipeline id that is no UUID and passes it on in the path, unlike delete,
    // which refuses one.
    platform().on("GET", v2("/pipelines/any-text/versions"), support::Reply::json("[]"));
    const CommandRun result = run({"pipeline", "version", "list", "any-text"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Only the header is printed; the blank line and the hint appear when there is at least one
    // version to show.
    EXPECT_EQ(result.out,
              "name                                    ID                                      version "
              "number    state             schedule          multi-region enabled\n");
    EXPECT_EQ(run({"pipeline", "version", "list", "any-text", "--quiet"}).out, "");
    EXPECT_EQ(run({"pipeline", "version", "list", "any-text", "--json"}).out, "{\"pipelineVersions\": []}\n");
    EXPECT_EQ(run({"pipeline", "version", "list"}).exitCode, 1);
}

TEST_F(VersionListDelete, DeletesTheNamedOrLastVersion) {
    const std::string upper = "21111111-2222-4333-8444-555555555555";
    // A 204 reply without a body counts as a successful delete.
    platform().on("DELETE", v2(PIPELINE + "/versions/" + V2), support::Reply::json("", 204));
    platform().on("DELETE", v2(PIPELINE + "/versions/" + V3), support::Reply::json("", 204));
    EXPECT_EQ(run({"pipeline", "version", "delete", P1, upper}).out,
              std::string("Pipeline version ") + V2 + " has been deleted\n");
    // A version named by its id is deleted with a single request, without reading the list or the
    // version first.
    EXPECT_THAT(pipelineCalls(), ElementsAre("DELETE /v2" + PIPELINE + "/versions/" + V2));

    platform().clearRecords();
    // Version 3 has the highest number, so "LAST" in capitals must resolve to V3 and not to V1.
    platform().on("GET", v2(PIPELINE + "/versions"),
                  support::Reply::json(std::string("[") + R"({"id":")" + V1 + R"(","versionNumber":1},)" +
                                       R"({"id":")" + V3 + R"(","versionNumber":3,"state":"running"}])"));
    const std::string cancel = v2(PIPELINE + "/versions/" + V3 + "/operations/cancel");
    platform().on("GET", v2(PIPELINE + "/versions/" + V3),
                  support::Reply::json(std::string(R"({"id":")") + V3 + R"(","state":"running"})"));
    platform().on("POST", cancel, support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"succeeded"})"));
    // The version is running, so --force sends a cancel first. The DELETE is the final call, which
    // proves that the cancel came before it.
    const CommandRun forced = run({"pipeline", "version", "delete", P1, "LAST", "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, std::string("Pipeline version ") + V3 + " has been deleted\n");
    EXPECT_EQ(platform().count("POST", cancel), 1u);
    EXPECT_EQ(pipelineCalls().back(), "DELETE /v2" + PIPELINE + "/versions/" + V3);
    expectFreshIdentifiers();

    // A failed cancel leaves the version in place.
    platform().on("POST", cancel,
                  support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"failed","message":"no"})"));
    // The forced run above has already recorded a DELETE for V3, so without clearing, the count of
    // zero below could not hold.
    platform().clearRecords();
    EXPECT_EQ(run({"pipeline", "version", "delete", P1, V3, "--force"}).exitCode, 3);
    EXPECT_EQ(platform().count("DELETE", v2(PIPELINE + "/versions/" + V3)), 0u);
}

TEST_F(VersionListDelete, DeleteRefusesIdentifiersThatAreNoUuid) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // An id of the wrong form gives exit code 3 and a missing argument gives 1. The word "first"
    // has no special meaning, unlike "last".
    const std::vector<Case> cases{{{"not-a-uuid", V1}, 3}, {{P1, "first"}, 3}, {{P1}, 1}, {{}, 1}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"pipeline", "version", "delete"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << result.err;
    }
    // Holds for all the cases together: each refusal is made before a request is sent.
    EXPECT_TRUE(pipelineCalls().empty());
}

}  // namespace

}  // namespace version_list_delete_test
