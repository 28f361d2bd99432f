/*
 * Drives the commands that create and delete a map project against canned HTTP replies, then
 * checks exit codes, output, received requests and the sleeps asked of a recording clock. A test
 * first registers replies with platform().on, or with sequence where successive polls must differ,
 * and then calls run. The helpers status and listing build the JSON those replies carry. Expected
 * exit codes are 0 for success, 1 for missing parameters, negative timeouts or a directory given
 * as a file, and 3 for bad values, failed states, timeouts and interrupts. The last test calls the
 * setup file check directly, without a fixture.
 */
#include <boost/json.hpp>

#include "MapFixture.h"
#include "platform/cli/commands/map/project/ProjectSetupFile.h"
#include "support/InterruptProbe.h"
#include "support/SleepRecordingClock.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace SetupFile = ostrel::platform::cli::commands::map::project::ProjectSetupFile;

// The text in more is spliced in before the closing brace, so it must be empty or start with a
// comma, as in ,"progress":{...}. Nothing is escaped, so arguments must not contain quotes or
// backslashes.
std::string status(const std::string& zri, const std::string& state, const std::string& more = "") {
    return R"({"state":")" + state + R"(","projectZri":")" + zri + R"(","configuration":{"name":"roads"})" + more + "}";
}
// Joins ready-made JSON objects with commas, none before the first. An empty vector gives
// {"items":[]}, which is still valid JSON.
std::string listing(const std::vector<std::string>& statuses) {
    std::string out = R"({"items":[)";
    for (std::size_t i = 0; i < statuses.size(); ++i) out += (i ? "," : "") + statuses[i];
    return out + "]}";
}

// A second project that the listings put ahead of PROJECT, so that a wait which looked at the
// first item instead of matching the ZRI would reach the wrong result.
const std::string OTHER = "zri:ostrel:authorization::acme:project/other";

// Adds nothing to the fixture. Deriving from it gives these tests a suite name of their own, since
// GoogleTest wants one fixture class per suite.
class MapProjectCreate : public MapCommands {};

// Covers option errors that must surface before authentication as well as before the first service
// call, which is why token requests are counted too. The setup files are written first because the
// cases embed their paths.
TEST_F(MapProjectCreate, OptionChecksRefuseBeforeAnyRequest) {
    const auto configDir = harness_.home().path().string();
    const auto unknownKey = harness_.home().write("unknown.json", R"({"configuration":{"name":"x","colour":"red"}})");
    const auto badType = harness_.home().write("types.json", R"({"configuration":{"types":["Build"]}})");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // An empty message makes HasSubstr match whatever was printed, so those rows check the exit
    // code alone. The row using configDir passes the harness's home directory where a file is
    // expected.
    const Case cases[] = {
        {{"map", "project", "create", "roads"}, 1, "The --base-map-source parameter is required"},
        {{"map", "project", "create", "roads", "--base-map-source=OSM"}, 3, "Unexpected value 'OSM'"},
        {{"map", "project", "create", "roads", "--base-map-source=osm", "--custom-base-map-zri=roads"}, 3, ""},
        {{"map", "project", "create", "roads", "--config=" + unknownKey.string()},
         3,
         "Can not parse the provided configuration file"},
        {{"map", "project", "create", "roads", "--base-map-source=osm", "--config=" + badType.string()},
         3,
         "Unexpected value 'Build'"},
        {{"map", "project", "create", "roads", "--config=" + configDir}, 1, "is a directory. A file was expected"},
        {{"map", "project", "create", "roads", "--base-map-source=osm", "--timeout=-1"}, 1, "--timeout"},
        {{"map", "project", "delete", PROJECT, "--timeout=-5"}, 1, "--timeout"},
        {{"map", "project", "delete"}, 1, ""},
    };
    // The last argument labels a failed row, because it is usually the part that differs. The
    // absence of WARNING shows that a refusal comes before the notice about waiting is printed.
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << result.err;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args.back();
        EXPECT_THAT(result.out, ::testing::Not(HasSubstr("WARNING"))) << c.args.back();
    }
    // Checked once after the loop, so a request sent by any row fails the test.
    EXPECT_THAT(calls(), ElementsAre());
    EXPECT_EQ(harness_.account().tokenRequests(), 0u);
}

// The POST answers initializing, which is not final, so the command has to poll. In the first
// listing the other project has failed while PROJECT is at mapReady, and neither ends the wait.
// The second listing brings PROJECT to operationsReady, which does.
TEST_F(MapProjectCreate, SendsTheSetupBodyThenWaitsForTheCreatedProjectOnly) {
    platform().on("POST", "/flow/v0/mapProjects", support::Reply::json(status(PROJECT, "initializing")));
    // Another project comes first in the listing; only the created project's state decides.
    sequence("GET", "/flow/v0/mapProjects",
             {listing({status(OTHER, "bootstrapFailed"), status(PROJECT, "mapReady")}),
              listing({status(OTHER, "operationsReady"), status(PROJECT, "operationsReady")})});
    // The tag a is given twice on purpose. The body checked below holds ["a","b"], so repeats are
    // dropped and the order of first appearance is kept.
    const auto created = run({"map", "project", "create", "roads", "--base-map-source=osm", "--tags", "a", "b", "a"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "WARNING: Please wait while the map project is created. This may take several minutes" + nl +
                               "Map project " + PROJECT + " has been created" + nl);
    EXPECT_THAT(calls(),
                ElementsAre("POST /mapProjects", "GET /mapProjects?verbose=false", "GET /mapProjects?verbose=false"));
    // The body is compared as text, which fixes the field order too. Without a setup file, the
    // unset description and types are sent as an empty string and an empty list rather than left
    // out.
    const auto setup = platform().requestsTo("POST", "/flow/v0/mapProjects").at(0);
    EXPECT_EQ(
        setup.body,
        R"({"configuration":{"name":"roads","description":"","tags":["a","b"],"types":[],"baseMapSource":"osm"}})");
    EXPECT_EQ(setup.header("Content-Type"), "application/json");
    // Two polls come with two sleeps here, whereas the deletion test expects a single sleep for
    // its two polls.
    EXPECT_THAT(clock_->sleeps(), ElementsAre(std::chrono::seconds(10), std::chrono::seconds(10)));
    // The setup runs without the credentials' scope; the polls under the new project's.
    EXPECT_THAT(tokenScopes(), ElementsAre("", PROJECT));
}

// The POST already answers operationsReady, so neither a poll nor a sleep may follow. No GET reply
// is registered for this test.
TEST_F(MapProjectCreate, TakesTheSetupFileAndEndsAtOnceOnAFinalAnswer) {
    // The name in this file must lose to the command line's roads, while the description, types,
    // source and catalog are taken over. The file puts baseMapSource before types, yet the
    // expected body has types first, so the fields go out in a fixed order. Tags are absent from
    // the file and stay absent from the body.
    const auto file = harness_.home().write(
        "setup.json", R"({"configuration":{"name":"ignored","description":"From file","baseMapSource":"ostrel",
                        "types":["build"],"catalogId":"cat"}})");
    platform().on("POST", "/flow/v0/mapProjects", support::Reply::json(status(PROJECT, "operationsReady")));
    const auto created =
        run({"map", "project", "create", "roads", "--config=" + file.string(), "--profiles=p1,p2", "--quiet"});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    // With --quiet the ZRI is the whole standard output, without the notice about waiting.
    EXPECT_EQ(created.out, std::string(PROJECT) + nl);
    EXPECT_THAT(calls(), ElementsAre("POST /mapProjects?profiles=p1,p2"));
    EXPECT_EQ(platform().requestsTo("POST", "/flow/v0/mapProjects").at(0).body,
              R"({"configuration":{"name":"roads","description":"From file","types":["build"],)"
              R"("baseMapSource":"ostrel","catalogId":"cat"}})");
    EXPECT_THAT(clock_->sleeps(), ElementsAre());
}

// Two ways to fail: a failed state in the POST reply itself, and a state the command does not
// know, met while polling.
TEST_F(MapProjectCreate, AFailedOrStatelessProjectEndsTheWaitWithItsLines) {
    platform().on("POST", "/flow/v0/mapProjects",
                  support::Reply::json(status(PROJECT, "bootstrapFailed", R"(,"progress":{"itemsProcessed":3})")));
    const auto failed = run({"map", "project", "create", "roads", "--base-map-source=osm"});
    // The report lifts itemsProcessed out of the nested progress object. Labels are padded to 15
    // characters: projectZri has 10 and gets 5 spaces, state has 5 and gets 10.
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Map project creation has failed:" + nl + "projectZri     " + PROJECT + nl +
                                      "state          bootstrapFailed" + nl + "itemsProcessed 3" + nl));

    // The second run relies on this registration taking the place of the bootstrapFailed reply set
    // above for the same path.
    platform().on("POST", "/flow/v0/mapProjects", support::Reply::json(status(PROJECT, "initializing")));
    platform().on("GET", "/flow/v0/mapProjects", support::Reply::json(listing({status(PROJECT, "someNewState")})));
    const auto stateless = run({"map", "project", "create", "roads", "--base-map-source=osm"});
    EXPECT_EQ(stateless.exitCode, 3);
    EXPECT_THAT(stateless.err, HasSubstr("Map project creation has failed:" + nl + "projectZri     " + PROJECT + nl));
    // The unknown state must not be echoed as a line of the report. The trailing space in the
    // pattern aims at the padded label, not at any word that begins with state.
    EXPECT_THAT(stateless.err, ::testing::Not(HasSubstr("state ")));
}

// A wait lasts the time asked, its last sleep shortened to what remains, and says how long it waited.
TEST_F(MapProjectCreate, TheWaitEndsAtItsTimeLimit) {
    using std::chrono::seconds;
    platform().on("POST", "/flow/v0/mapProjects", support::Reply::json(status(PROJECT, "initializing")));
    platform().on("DELETE", MAP_PROJECT_PATH, support::Reply::json(""));
    // One reply serves both commands. Neither mapReady nor deleting ends a creation, and the
    // project never leaves the listing, so a deletion cannot finish either. Each run can therefore
    // end only by its time limit.
    platform().on("GET", "/flow/v0/mapProjects",
                  support::Reply::json(listing({status(PROJECT, "mapReady"), status(PROJECT, "deleting")})));
    struct Case {
        std::vector<std::string> args;
        // Whole seconds convert to milliseconds without loss, so the rows can be written in
        // seconds and still compare equal to the recorded values.
        std::vector<std::chrono::milliseconds> sleeps;
        std::string message;
    };
    // Creation sleeps 10 s at a time, so a limit of 25 gives 10, 10 and 5, and a limit of 12 gives
    // 10 and 2. A limit of 0 allows no sleep. Deletion normally sleeps 30 s, which a limit of 5
    // cuts to 5.
    for (const auto& c : std::vector<Case>{
             {{"create", "roads", "--base-map-source=osm", "--timeout=25"},
              {seconds(10), seconds(10), seconds(5)},
              "timed out after 25 s"},
             {{"create", "roads", "--base-map-source=osm", "--timeout=12"},
              {seconds(10), seconds(2)},
              "timed out after 12 s"},
             {{"create", "roads", "--base-map-source=osm", "--timeout=0"}, {}, "timed out after 0 s"},
             {{"delete", PROJECT, "--timeout=5"}, {seconds(5)}, "timed out after 5 s"},
         }) {
        // Each row gets a new clock, so its list of sleeps starts empty. The clock must be handed
        // to the harness before run is called.
        auto clock = std::make_shared<qev::test::SleepRecordingClock>();
        harness_.clock(clock);
        std::vector<std::string> args{"map", "project"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto timedOut = run(args);
        EXPECT_EQ(timedOut.exitCode, 3) << c.args.back();
        EXPECT_THAT(timedOut.err, HasSubstr(c.message)) << c.args.back();
        EXPECT_EQ(clock->sleeps(), c.sleeps) << c.args.back();
    }
}

// An interrupt of the process during a sleep between polls ends the command with a failure, not the process.
TEST_F(MapProjectCreate, AnInterruptDuringTheWaitFailsTheCommand) {
    QEV_SKIP_WITHOUT_CONSOLE();
    platform().on("POST", "/flow/v0/mapProjects", support::Reply::json(status(PROJECT, "initializing")));
    platform().on("DELETE", MAP_PROJECT_PATH, support::Reply::json(""));
    platform().on("GET", "/flow/v0/mapProjects",
                  support::Reply::json(listing({status(PROJECT, "mapReady"), status(PROJECT, "deleting")})));
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"map", "project", "create", "roads", "--base-map-source=osm"}, {"map", "project", "delete", PROJECT}}) {
        // The same clock object goes to the harness and to runInterrupted, so the helper works
        // with the very clock the command sleeps on. A new one is made for each command.
        auto clock = std::make_shared<qev::test::InterruptProbeClock>(std::chrono::seconds(1), std::chrono::hours(1));
        harness_.clock(clock);
        const auto result = qev::test::runInterrupted(*clock, [&] { return run(args); });
        // The third argument, create or delete, tells which command failed.
        EXPECT_EQ(result.exitCode, 3) << args[2] << ": " << result.err;
        EXPECT_THAT(result.err, HasSubstr("Asynchronous operation polling was interrupted")) << args[2];
    }
}

class MapProjectDelete : public MapCommands {};

// Deletion is complete when the project is missing from the listing, not when some state is
// reported. The first listing still holds it as deleting; the second has only the other project,
// which must not keep the wait going.
TEST_F(MapProjectDelete, DeletesThenWaitsUntilTheProjectLeavesTheListing) {
    platform().on("DELETE", MAP_PROJECT_PATH, support::Reply::json(""));
    sequence(
        "GET", "/flow/v0/mapProjects",
        {listing({status(OTHER, "initializing"), status(PROJECT, "deleting")}), listing({status(OTHER, "mapReady")})});
    const auto deleted = run({"map", "project", "delete", PROJECT});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "WARNING: Please wait while the map project is deleted. This may take several minutes" + nl +
                               "Map project " + PROJECT + " has been deleted" + nl);
    // MAP_PROJECT_PATH is a character pointer, so adding the length of SERVICE skips that many
    // leading characters and leaves the path in the short form calls() reports. Unlike creation,
    // these polls carry no verbose parameter.
    EXPECT_THAT(calls(), ElementsAre(std::string("DELETE ") + (MAP_PROJECT_PATH + std::string(SERVICE).size()),
                                     "GET /mapProjects", "GET /mapProjects"));
    EXPECT_THAT(clock_->sleeps(), ElementsAre(std::chrono::seconds(30)));
    EXPECT_THAT(tokenScopes(), ElementsAre("", PROJECT));

    // The JSON result reports the state deleted, which no registered reply contains, and an empty
    // configuration although status() gives each listed record a name.
    const auto json = boost::json::parse(run({"map", "project", "delete", PROJECT, "--json"}).out).as_object();
    EXPECT_EQ(json.at("state"), "deleted");
    EXPECT_EQ(json.at("projectZri"), PROJECT);
    EXPECT_EQ(json.at("configuration"), boost::json::object{});
    EXPECT_EQ(json.at("resources"), boost::json::array{});
}

// The other project is listed first as deleting, so the failure has to come from PROJECT's own
// deletionFailed state.
TEST_F(MapProjectDelete, AFailedDeletionOrABadNameFails) {
    platform().on("DELETE", MAP_PROJECT_PATH, support::Reply::json(""));
    platform().on("GET", "/flow/v0/mapProjects",
                  support::Reply::json(listing({status(OTHER, "deleting"), status(PROJECT, "deletionFailed")})));
    const auto failed = run({"map", "project", "delete", PROJECT});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Map project deletion has failed:" + nl + "projectZri     " + PROJECT + nl +
                                      "state          deletionFailed" + nl));

    // Clears the requests of the failed deletion, so that the empty list expected below speaks for
    // the next run alone.
    platform().clearRecords();
    const auto china = run({"map", "project", "delete", "zri:ostrel-cn:authorization::acme:project/roads"});
    EXPECT_EQ(china.exitCode, 3);
    // The notice about waiting is already printed when the ZRI is refused, so the format check
    // comes after the notice but before the first request.
    EXPECT_THAT(china.out, HasSubstr("WARNING: Please wait while the map project is deleted"));
    EXPECT_THAT(china.err, HasSubstr("Invalid project ZRI format: zri:ostrel-cn:authorization::acme:project/roads"));
    EXPECT_THAT(calls(), ElementsAre());
}

// Checks which setup texts are accepted and that a refusal carries two messages: a general one
// outside and the precise reason nested within it.
TEST(MapProjectSetupFile, AcceptsTheRecordsKeysAndExactTextsOnly) {
    // A null reason means either that the text is accepted or, for the cut-off last row, that the
    // parser supplies the reason. Null values pass, and even an object passes as name, while
    // enumerated texts must match exactly: OSM in capitals and osm with a leading space are both
    // refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", nullptr},
        {R"({"configuration":null})", nullptr},
        {R"({"configuration":{"name":{"any":1},"description":null,"tags":["a"],"types":["use","build"],)"
         R"("baseMapSource":"none","customBaseMapZri":null,"catalogId":"c"}})",
         nullptr},
        {R"([])", "The setup file holds no JSON object"},
        {R"({"configuration":{}, "extra":1})", "Unrecognized field \"extra\""},
        {R"({"configuration":{"colour":"red"}})", "Unrecognized field \"colour\""},
        {R"({"configuration":{"baseMapSource":"OSM"}})", "Unexpected value 'OSM'"},
        {R"({"configuration":{"baseMapSource":" osm"}})", "Unexpected value ' osm'"},
        {R"({"configuration":{"types":"build"}})", "The value of \"types\" is not a list"},
        {R"({"configuration":{"tags":[1]}})", "The value of \"tags\" is not a text"},
        {R"({"configuration":[]})", "The value of \"configuration\" is not an object"},
        {R"({"configuration":)", nullptr},
    };
    for (const auto& [text, reason] : cases) {
        try {
            SetupFile::check(text);
            // Reached only when check did not throw. The line after it is needed because the
            // cut-off text also has a null reason and would otherwise pass here if it were
            // accepted.
            EXPECT_EQ(reason, nullptr) << text;
            EXPECT_NE(std::string(text), R"({"configuration":)");
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Can not parse the provided configuration file") << text;
            if (!reason) continue;  // a JSON syntax failure: its reason is the parser's
            try {
                // Throws the nested cause if there is one and otherwise simply returns, in which
                // case the next line records the missing reason.
                std::rethrow_if_nested(e);
                ADD_FAILURE() << "no reason for " << text;
            } catch (const std::exception& cause) {
                EXPECT_EQ(std::string(cause.what()), reason) << text;
            }
        }
    }
}

}  // namespace
