// The pipeline version show command in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PipelineFake.h"

namespace version_show_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;

// Runs the show command and compares its complete printed table, its quiet and JSON forms and the
// requests behind them. The fixture constructor scripts one version with its template and the
// runtime list, and jobs() supplies the job list from which the printed high availability is
// derived, so a test calls it before run(). The last test takes the version from the listing
// instead and shows which lines remain when fields are missing.
const std::string PIPELINE = std::string("/pipelines/") + P1;

// Fills the text with spaces up to the width: pad("in", 36) adds 34. The comparison comes first
// because the sizes are unsigned, and the subtraction would wrap to a huge count for a text longer
// than the width.
std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

class VersionShow : public PipelineFake {
protected:
    VersionShow() {
        // The version claims high availability for itself, yet the details test expects "false",
        // so this field does not decide the printed value. The trigger option "version_resolver"
        // is what the schedule line shows as "data-change".
        platform().on("GET", v2(PIPELINE + "/versions/" + V1),
                      support::Reply::json(std::string(R"({"id":")") + V1 + R"(","name":"v","versionNumber":2,)" +
                                           R"("state":"running","pipelineTemplateId":")" + T1 +
                                           R"(","inputCatalogs":{"in":"zri:c"},"streamConfiguration":{"a":1},)" +
                                           R"("schedulerConfiguration":{"catalogTriggerOptions":"version_resolver"},)" +
                                           R"("clusterConfiguration":{"workers":2},"highAvailability":true})"));
        platform().on("GET", v2(std::string("/templates/") + T1),
                      support::Reply::json(R"({"runtimeEnvironment":"batch-3.0"})"));
        platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"availableRuntimes":[]})"));
    }
    // The list stands for the jobs of V1. A test that shows another version has to script that
    // version's own path.
    void jobs(const std::string& answer) {
        platform().on("GET", v2(PIPELINE + "/versions/" + V1 + "/jobs"), support::Reply::json(answer));
    }
};

TEST_F(VersionShow, PrintsTheDetailsWithTheDerivedHighAvailability) {
    // The running job has no flag and the completed one has it set. The expected "false" shows
    // that the flag of a completed job does not count.
    jobs(R"([{"state":"running"},{"state":"completed","highAvailability":true}])");
    const CommandRun shown = run({"pipeline", "version", "show", P1, V1});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // Labels fill 40 columns. Rows inside a block are indented by 4 and padded to 36, so their
    // values start in the same column as the others.
    EXPECT_EQ(shown.out, "Details of the v pipeline:\n" + pad("ID", 40) + V1 + "\n" + pad("version number", 40) +
                             "2\n" + pad("pipeline template ID", 40) + T1 + "\n" + pad("state", 40) + "running\n" +
                             pad("high availability", 40) + "false\n" + "input catalogs\n    " + pad("ID", 36) +
                             "ZRI\n    " + pad("in", 36) + "zri:c\n" + "stream configuration\n    " +
                             pad("PARAMETER", 36) + "VALUE\n    " + pad("a", 36) + "1\n" + pad("schedule", 40) +
                             "data-change\n" + pad("workers", 40) + "2\n\n");
    // The jobs are read last, after the template and the runtimes.
    EXPECT_THAT(pipelineCalls(),
                ElementsAre("GET /v2" + PIPELINE + "/versions/" + V1, std::string("GET /v2/templates/") + T1,
                            "GET /v2/runtimeEnvironments", "GET /v2" + PIPELINE + "/versions/" + V1 + "/jobs"));
    expectFreshIdentifiers();
}

TEST_F(VersionShow, QuietAndJsonFormsSkipTheTemplateOnlyWhenTheDefaultFormatIsNotVerbose) {
    jobs(R"([{"state":"starting","highAvailability":true}])");
    EXPECT_EQ(run({"pipeline", "version", "show", P1, V1, "--quiet"}, {{"QEV_OUTPUT", "quiet"}}).out, "running\n");
    // The jobs are read even though the quiet form prints just the state.
    EXPECT_THAT(pipelineCalls(), ElementsAre("GET /v2" + PIPELINE + "/versions/" + V1,
                                             "GET /v2" + PIPELINE + "/versions/" + V1 + "/jobs"));
    // This run sets no QEV_OUTPUT, so the default format is the verbose one and the template is
    // read in spite of --json.
    const std::string json = run({"pipeline", "version", "show", P1, V1, "--json"}).out;
    EXPECT_THAT(json, ::testing::HasSubstr("\"highAvailability\": true"));
    // The count covers both runs, as nothing was cleared: none from the quiet run and one from
    // this run.
    EXPECT_EQ(platform().count("GET", v2(std::string("/templates/") + T1)), 1u);
}

TEST_F(VersionShow, WithoutTablesTheScheduleLineStays) {
    // "last" takes the version of the listing.
    platform().on(
        "GET", v2(PIPELINE + "/versions"),
        support::Reply::json(std::string(R"([{"id":")") + V2 + R"(","versionNumber":5,"pipelineTemplateId":")" + T1 +
                             R"(","inputCatalogs":null}])"));
    // An empty job list gives "false" for high availability. The path holds V2, the id that the
    // listing returned.
    platform().on("GET", v2(PIPELINE + "/versions/" + V2 + "/jobs"), support::Reply::json("[]"));
    const CommandRun shown = run({"pipeline", "version", "show", P1, "Last"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // The listed version has no name, which leaves two spaces in the heading, and no state, which
    // drops that line. Null input catalogs print no block, while a missing scheduler configuration
    // still prints "none".
    EXPECT_EQ(shown.out, "Details of the  pipeline:\n" + pad("ID", 40) + V2 + "\n" + pad("version number", 40) + "5\n" +
                             pad("pipeline template ID", 40) + T1 + "\n" + pad("high availability", 40) + "false\n" +
                             pad("schedule", 40) + "none\n\n");
    // A malformed pipeline id ends with code 3, a missing version argument with code 1.
    EXPECT_EQ(run({"pipeline", "version", "show", "not-a-uuid", V1}).exitCode, 3);
    EXPECT_EQ(run({"pipeline", "version", "show", P1}).exitCode, 1);
}

}  // namespace

}  // namespace version_show_test
