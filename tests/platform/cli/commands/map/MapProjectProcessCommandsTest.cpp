/*
 * Exercises the list, show, activate, deactivate and wait commands for the processes of a map
 * project. The fixture registers the metadata reply for each test, and the tests add the process
 * listing and the replies to their POSTs under the OPERATIONS path. Commands that wait read the
 * same listing again and again, so sequence supplies the state changes and the clock records the
 * pauses. Output is mostly compared whole, which makes column widths and blank lines part of what
 * is checked.
 */
#include <boost/json.hpp>

#include "MapFixture.h"

namespace map_project_process_commands_test {

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The path names the map project, not the authorization project given on the command line, with
// each colon encoded as %3A. Other paths are built by appending to it: Metadata directly, or a
// slash, the process ID and an action.
const std::string OPERATIONS = "/flow/v0/mapProjects/zri%3Aostrel%3Amap-project%3A%3Aacme%3Aroads/operations";

// Builds one process record. The text in more goes in before the closing brace and must start with
// a comma when it is not empty. Mode and nextActions are the same for each record, so expected
// outputs can rely on them.
std::string operation(const std::string& id, const std::string& state, const std::string& more = "") {
    return R"({"operation":")" + id + R"(","mode":"onDemand","state":")" + state +
           R"(","nextActions":["activate","deactivate"])" + more + "}";
}
// Wraps ready-made records in an items array, separated by commas.
std::string listing(const std::vector<std::string>& items) {
    std::string out = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]}";
}

// GoogleTest builds a new fixture for each test, so the metadata reply set in the constructor is
// in place before a test body runs. It describes build alone; other processes have no metadata.
class MapProjectProcess : public MapCommands {
protected:
    MapProjectProcess() {
        platform().on("GET", OPERATIONS + "Metadata",
                      support::Reply::json(R"({"items":[{"operation":"build","name":"Build","description":"d",
                          "activateConfigurationSchema":{"type":"object"}}]})"));
    }
};

// The record named extra has no state, no actions and an unknown key. It must still be listed,
// with blank columns, rather than fail the command.
TEST_F(MapProjectProcess, ListFiltersTheProcessesButNotTheirMetadata) {
    platform().on("GET", OPERATIONS,
                  support::Reply::json(listing({operation("build", "running"), operation("publish", "startingToRun"),
                                                R"({"operation":"extra","unknownKey":1})"})));
    const auto listed = run({"map", "project", "process", "list", PROJECT});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "process          state                  nextAction" + nl +
                              "build            running                activate, deactivate" + nl +
                              "publish          startingToRun          activate, deactivate" + nl +
                              "extra                                   " + nl + nl +
                              "Use qev map project process show <project ZRI> to display more information about a map "
                              "project process" +
                              nl);
    // The filter looks at the state as well as the ID, and it respects case: run matches running,
    // but not the capital R in startingToRun, so publish is left out.
    EXPECT_EQ(run({"map", "project", "process", "list", PROJECT, "run", "--quiet"}).out, "build" + nl);
    // The text pub selects publish, yet the one metadata entry returned is the one for build.
    // Filtering therefore leaves the metadata list as it was.
    const auto json = boost::json::parse(run({"map", "project", "process", "list", PROJECT, "pub", "--json"}).out);
    EXPECT_EQ(json.at("processes").as_array().size(), 1u);
    EXPECT_EQ(json.at("metadata").as_array().size(), 1u);
    EXPECT_THAT(tokenScopes(), ::testing::Contains(PROJECT));

    // A missing argument gives exit code 1, while a ZRI that is present but of the wrong form
    // gives 3.
    const auto missing = run({"map", "project", "process", "list"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_THAT(missing.err, HasSubstr("You must specify the <project ZRI> parameter"));
    const auto china = run({"map", "project", "process", "list", "zri:ostrel-cn:authorization::acme:project/roads"});
    EXPECT_EQ(china.exitCode, 3);
    EXPECT_THAT(china.err, HasSubstr("Invalid project ZRI format: zri:ostrel-cn:authorization::acme:project/roads"));
}

// The details combine two replies: state, progress, inputs and outputs come from the listing, and
// the schema at the end comes from the fixture's metadata.
TEST_F(MapProjectProcess, ShowPrintsTheProcessWithItsMetadata) {
    platform().on("GET", OPERATIONS,
                  support::Reply::json(listing({operation(
                      "build", "running",
                      R"(,"exclusive":true,"progress":{"itemType":"step","itemsProcessed":3,"details":"copy"},)"
                      R"("inputs":[{"format":"input","version":2}],"outputs":[{"format":"livemap"}])")})));
    const auto shown = run({"map", "project", "process", "show", PROJECT, "build"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    // Column widths in the two tables follow their content: 13 characters where the format is
    // input, 15 where it is livemap. The output without a version keeps its padding and leaves the
    // cell blank.
    EXPECT_EQ(shown.out, "Details of the build process:" + nl + "mode                onDemand" + nl +
                             "state               running" + nl + "nextActions         activate, deactivate" + nl +
                             "exclusive           true" + nl + nl + "Progress:" + nl + "itemType            step" + nl +
                             "itemsProcessed      3" + nl + "details             copy" + nl + nl + "Inputs:" + nl +
                             "format       version" + nl + "input        2" + nl + nl + "Outputs:" + nl +
                             "format         version" + nl + "livemap        " + nl + nl +
                             "Activate Configuration Schema" + nl + "type                object" + nl);
    EXPECT_EQ(run({"map", "project", "process", "show", PROJECT, "build", "--quiet"}).out, "running" + nl);
    // The listing holds build alone, so publish is a well-formed request for an unknown process
    // and gives 3. Leaving the ID out altogether gives 1.
    const auto unknown = run({"map", "project", "process", "show", PROJECT, "publish"});
    EXPECT_EQ(unknown.exitCode, 3);
    EXPECT_THAT(unknown.err, HasSubstr("No process found for the given ID: publish"));
    EXPECT_EQ(run({"map", "project", "process", "show", PROJECT}).exitCode, 1);
}

// Without --mode, buildOnTheFly is sent as onTheFly, although the canned reply says onDemand, so
// the mode sent does not come from the reply.
TEST_F(MapProjectProcess, ActivateSendsTheModeAndConfigurationAndWaitsWhenAsked) {
    const std::string activate = OPERATIONS + "/buildOnTheFly/activate";
    platform().on("POST", activate, support::Reply::json(operation("buildOnTheFly", "activating")));
    // The first run does not wait and must not read the listing. If it did, it would use up the
    // activating entry and the second run would not report that as its current state.
    sequence("GET", OPERATIONS,
             {listing({operation("buildOnTheFly", "activating")}), listing({operation("buildOnTheFly", "running")})});
    const auto activated = run({"map", "project", "process", "activate", PROJECT, "buildOnTheFly"});
    ASSERT_EQ(activated.exitCode, 0) << activated.err;
    EXPECT_EQ(activated.out, "Process buildOnTheFly has been successfully activated" + nl);
    EXPECT_EQ(platform().requestsTo("POST", activate).at(0).body,
              R"({"operation":"buildOnTheFly","mode":"onTheFly","configuration":{}})");

    const auto file = harness_.home().write("activate.json", R"({"level":{"deep":[1,2]}})");
    // The mode is accepted in lower case and sent in its proper spelling, onDemand. The nested
    // configuration must reach the body unchanged.
    const auto waited = run({"map", "project", "process", "activate", PROJECT, "buildOnTheFly", "--mode", "ondemand",
                             "--config=" + file.string(), "--wait=running"});
    ASSERT_EQ(waited.exitCode, 0) << waited.err;
    // The first check at 0 seconds finds activating and the second, one interval later, finds
    // running, hence 10 seconds.
    EXPECT_EQ(waited.out, "Waiting for process state running, current state activating, 0 seconds passed" + nl +
                              "Process buildOnTheFly has been reached state running in 10 seconds" + nl +
                              "Process buildOnTheFly has been successfully activated and reached the running state" +
                              nl);
    EXPECT_EQ(platform().requestsTo("POST", activate).at(1).body,
              R"({"operation":"buildOnTheFly","mode":"onDemand","configuration":{"level":{"deep":[1,2]}}})");

    const auto fast = run({"map", "project", "process", "activate", PROJECT, "build", "--mode=fast"});
    EXPECT_EQ(fast.exitCode, 1);
    EXPECT_THAT(fast.err, HasSubstr("Invalid value for --mode parameter. Allowed values:[onDemand, onTheFly]"));
    // The text is valid JSON but an array, and the configuration has to be an object.
    const auto notJson = harness_.home().write("bad.json", "[1]");
    const auto bad = run({"map", "project", "process", "activate", PROJECT, "build", "--config=" + notJson.string()});
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_THAT(bad.err, HasSubstr("Can not parse the provided configuration file"));
    // Neither the refused mode nor the refused file may lead to an activation request. The process
    // here is build, so the two requests for buildOnTheFly do not count.
    EXPECT_EQ(platform().requestsTo("POST", OPERATIONS + "/build/activate").size(), 0u);
}

// Given without a value, --wait stands for the state canceled here, and --quiet reduces the output
// to the state reached.
TEST_F(MapProjectProcess, DeactivateSendsNoBodyAndWaitsForCanceled) {
    const std::string deactivate = OPERATIONS + "/build/deactivate";
    platform().on("POST", deactivate, support::Reply::json(operation("build", "deactivating")));
    platform().on("GET", OPERATIONS, support::Reply::json(listing({operation("build", "canceled")})));
    const auto done = run({"map", "project", "process", "deactivate", PROJECT, "build", "--wait", "--quiet"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out, "canceled" + nl);
    const auto request = platform().requestsTo("POST", deactivate).at(0);
    EXPECT_EQ(request.body, "");
    // A POST without a body must not announce a content type; nullopt means the header is absent,
    // not empty.
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_EQ(run({"map", "project", "process", "deactivate", PROJECT, "build"}).out,
              "Process build has been successfully deactivated" + nl);
}

// The process stays at running, so each of these waits runs into its limit. Without --state the
// wait is for completed.
TEST_F(MapProjectProcess, WaitChecksEveryTenSecondsWithinItsTimeout) {
    platform().on("GET", OPERATIONS, support::Reply::json(listing({operation("build", "running")})));
    const auto five = run({"map", "project", "process", "wait", PROJECT, "build", "--timeout=5"});
    EXPECT_EQ(five.exitCode, 3);
    EXPECT_EQ(five.out, "Waiting for process state completed, current state running, 0 seconds passed" + nl);
    EXPECT_THAT(five.err, HasSubstr("The state completed was not reached in 5 seconds. The current state is running"));
    // A pause of 10 s would overrun the limit of 5, so the command gives up after one check
    // instead of shortening the sleep as project creation does.
    EXPECT_THAT(clock_->sleeps(), ElementsAre());

    const auto twentyFive = run({"map", "project", "process", "wait", PROJECT, "build", "--timeout=25", "--json"});
    EXPECT_EQ(twentyFive.exitCode, 3);
    EXPECT_EQ(twentyFive.out, "");
    // Checks fall at 0, 10 and 20 seconds with two sleeps between them; a third sleep would pass
    // 25. The first run recorded no sleeps, so both belong to this one. The request count adds its
    // three checks to the single one before.
    EXPECT_EQ(clock_->sleeps().size(), 2u);
    EXPECT_EQ(platform().requestsTo("GET", OPERATIONS).size(), 1u + 3u);

    // A negative time-out is refused before any request; zero is one check.
    platform().clearRecords();
    for (const char* timeout : {"--timeout=-10", "--timeout=-1"}) {
        const auto refused = run({"map", "project", "process", "wait", PROJECT, "build", timeout});
        EXPECT_EQ(refused.exitCode, 1) << timeout;
        EXPECT_THAT(refused.err, HasSubstr("--timeout")) << timeout;
    }
    EXPECT_THAT(calls(), ElementsAre());
    EXPECT_EQ(run({"map", "project", "process", "wait", PROJECT, "build", "--timeout=0"}).exitCode, 3);
    // The list holds just the one check made with a limit of zero, which also shows that the
    // refused runs added nothing after the records were cleared.
    EXPECT_THAT(calls(), ElementsAre("GET /mapProjects/zri%3Aostrel%3Amap-project%3A%3Aacme%3Aroads/operations"));
}

TEST_F(MapProjectProcess, WaitEndsOnReachingTheStateOrOnFailure) {
    platform().on("GET", OPERATIONS, support::Reply::json(listing({operation("build", "completed")})));
    const auto reached = run({"map", "project", "process", "wait", PROJECT, "build"});
    ASSERT_EQ(reached.exitCode, 0) << reached.err;
    // Only the beginning is compared, because the process details follow the line about the state.
    EXPECT_THAT(reached.out, ::testing::StartsWith("Process build has been reached state completed in 0 seconds" + nl +
                                                   "Details of the build process:" + nl));

    // An unknown state is shown as unavailable and the wait goes on. The next listing reports
    // failed, which ends the command as a failure even though failed is the very state asked for.
    sequence("GET", OPERATIONS,
             {listing({R"({"operation":"build","state":"brandNew"})"}), listing({operation("build", "failed")})});
    const auto failed = run({"map", "project", "process", "wait", PROJECT, "build", "--state=failed"});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.out, HasSubstr("current state unavailable, 0 seconds passed"));
    EXPECT_THAT(failed.err, HasSubstr("Asynchronous operation failed: class OperationStatus {"));

    // The listing is readable but no longer contains build, which ends the wait with an error of
    // its own instead of polling until the limit.
    platform().on("GET", OPERATIONS, support::Reply::json(listing({operation("publish", "running")})));
    const auto gone = run({"map", "project", "process", "wait", PROJECT, "build"});
    EXPECT_EQ(gone.exitCode, 3);
    EXPECT_THAT(gone.err, HasSubstr("No available build process found."));
}

}  // namespace

}  // namespace map_project_process_commands_test
