// The pipeline version cancel, deactivate, pause, resume and upgrade commands in process against the scripted
// version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PipelineFake.h"
#include "support/InterruptProbe.h"

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using ::testing::ElementsAre;

// Runs each version operation command in process and checks its exit code, its printed text and
// the exact requests it sent. The fixture constructor scripts a paused version, its template, the
// runtime list and an operation that has already succeeded; a test then adds the POST answer, or
// replaces a route, before it calls run(). A command posts its operation, polls it while the
// answer is not final, then reads a version again for the state it prints. Requests pile up in the
// fake until clearRecords(), so a test that compares calls after several runs has to clear between
// them.
const std::string PIPELINE = std::string("/pipelines/") + P1;
const std::string VERSION = PIPELINE + "/versions/" + V1;

class VersionOperations : public PipelineFake {
protected:
    VersionOperations() {
        // This state is what the final read returns, so "State: paused" is printed even after
        // cancel or resume: the line comes from the version, not from the operation's name.
        platform().on("GET", v2(VERSION),
                      support::Reply::json(std::string(R"({"id":")") + V1 +
                                           R"(","state":"paused","pipelineTemplateId":")" + T1 + R"("})"));
        platform().on("GET", v2(std::string("/templates/") + T1),
                      support::Reply::json(R"({"runtimeEnvironment":"stream-5"})"));
        platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"availableRuntimes":[]})"));
        // One poll is enough with this answer. A test that needs a longer wait registers the same
        // route again, and the later answer takes its place.
        platform().on("GET", v2(VERSION + "/operations/" + OP),
                      support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"succeeded"})"));
    }
    // "accepted" is not a final state, so the command has to go on and poll the operation by the
    // id OP. The name becomes the last path segment and must equal the command's word.
    void operation(const std::string& name) {
        platform().on("POST", v2(VERSION + "/operations/" + name),
                      support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"accepted"})"));
    }
};

TEST_F(VersionOperations, EachAsksForItsOperationAndWaits) {
    struct Case {
        std::string command;
        std::string done;
    };
    const std::vector<Case> cases{
        {"cancel", "canceled"}, {"deactivate", "deactivated"}, {"pause", "paused"}, {"resume", "resumed"}};
    for (const auto& c : cases) {
        operation(c.command);
        // Without this the second case would see the six requests of the first one as well, and
        // the exact list below would fail.
        platform().clearRecords();
        const CommandRun result = run({"pipeline", "version", c.command, P1, V1});
        EXPECT_EQ(result.exitCode, 0) << c.command << result.err;
        EXPECT_EQ(result.out, "Pipeline version has been " + c.done + "\nState: paused\n") << c.command;
        // The first read of the version supplies the template id for the second request. After the
        // POST come one poll and a fresh read of the version, so a change in the order or number
        // of requests fails here.
        EXPECT_THAT(pipelineCalls(),
                    ElementsAre("GET /v2" + VERSION, std::string("GET /v2/templates/") + T1,
                                "GET /v2/runtimeEnvironments", "POST /v2" + VERSION + "/operations/" + c.command,
                                "GET /v2" + VERSION + "/operations/" + OP, "GET /v2" + VERSION))
            << c.command;
        expectFreshIdentifiers();
    }
    // Without a verbose default format no template is read.
    platform().clearRecords();
    // The pause route from the loop is still scripted, so the command can run again. The
    // environment variable sets the default format, while --quiet reduces the output to the bare
    // state.
    EXPECT_EQ(run({"pipeline", "version", "pause", P1, V1, "--quiet"}, {{"QEV_OUTPUT", "json"}}).out, "paused\n");
    EXPECT_EQ(platform().count("GET", v2(std::string("/templates/") + T1)), 0u);
}

// An interrupt of the process during a sleep between polls ends the command with a failure, not the process.
TEST_F(VersionOperations, AnInterruptDuringAWaitFailsTheCommand) {
    QEV_SKIP_WITHOUT_CONSOLE();
    operation("pause");
    // The operation now stays at "running", so polling cannot finish by itself and the interrupt
    // is what ends the pause command.
    platform().on("GET", v2(VERSION + "/operations/" + OP),
                  support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"running"})"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The two commands sleep in different loops, one polling an operation and one polling for a
    // job state, and each reports the interrupt in its own words.
    for (const auto& c : std::vector<Case>{
             {{"pipeline", "version", "pause", P1, V1}, "Asynchronous operation polling was interrupted"},
             {{"pipeline", "version", "wait", P1, V1}, "Operation was interrupted"},
         }) {
        // The waits of 10 s between polls.
        auto clock =
            std::make_shared<qev::test::InterruptProbeClock>(std::chrono::milliseconds(9500), std::chrono::seconds(10));
        // The harness and runInterrupted() must share this clock, so that the sleep being watched
        // is the command's own. Each case gets a new one and starts with no earlier sleep or
        // interrupt.
        harness_.clock(clock);
        const CommandRun result = qev::test::runInterrupted(*clock, [&] { return run(c.args); });
        EXPECT_EQ(result.exitCode, 3) << c.args[2] << ": " << result.err;
        EXPECT_THAT(result.err, ::testing::HasSubstr(c.message)) << c.args[2];
    }
}

TEST_F(VersionOperations, ResumeSendsTheHighAvailabilityAndWarns) {
    operation("resume");
    const CommandRun result = run({"pipeline", "version", "resume", P1, V1, "--high-availability"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, ::testing::HasSubstr(
                                "Using --high-availability flag introduces additional cost for the extra resources"));
    run({"pipeline", "version", "resume", P1, V1});
    // The records are not cleared between the two runs, so both POSTs are here in order: index 0
    // with the flag, index 1 without it.
    const auto posts = platform().requestsTo("POST", v2(VERSION + "/operations/resume"));
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].body, R"({"highAvailability":true})");
    // A missing flag is sent as an explicit false, not left out of the body.
    EXPECT_EQ(posts[1].body, R"({"highAvailability":false})");
}

TEST_F(VersionOperations, UpgradeGivesTheNewVersion) {
    const std::string to = PIPELINE + "/versions/" + V2;
    // The POST itself answers with a final state, so no operation is polled and the next request
    // is already the read of the target version.
    platform().on("POST", v2(VERSION + "/operations/upgrade"),
                  support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"succeeded"})"));
    platform().on("GET", v2(to), support::Reply::json(std::string(R"({"id":")") + V2 + R"(","state":"running"})"));
    const CommandRun result = run({"pipeline", "version", "upgrade", P1, "--from=" + std::string(V1), "--to", V2});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The state is that of V2. V1 is scripted as paused, so reading the wrong version would show
    // here.
    EXPECT_EQ(result.out, "Pipeline version has been upgraded\nState: running\n");
    EXPECT_THAT(pipelineCalls(), ElementsAre("POST /v2" + VERSION + "/operations/upgrade", "GET /v2" + to));
    // The source version travels in the path and the target in the body.
    EXPECT_EQ(platform().requestsTo("POST", v2(VERSION + "/operations/upgrade"))[0].body,
              std::string(R"({"highAvailability":false,"toVersionId":")") + V2 + R"("})");
    // The upgrade above left two requests, which would make the final check for an empty list
    // fail.
    platform().clearRecords();
    // "last" is refused as a source with code 3, and a missing --from is a command line error with
    // code 1. Both end before a request is sent.
    EXPECT_EQ(run({"pipeline", "version", "upgrade", P1, "--from=last", "--to", V2}).exitCode, 3);
    EXPECT_EQ(run({"pipeline", "version", "upgrade", P1, "--to", V2}).exitCode, 1);
    EXPECT_TRUE(pipelineCalls().empty());
}

TEST_F(VersionOperations, AFailedOperationIsNotReportedAsDone) {
    // The failure arrives in the POST answer, and its "message" field becomes the text after
    // "Operation failed:".
    platform().on("POST", v2(VERSION + "/operations/cancel"),
                  support::Reply::json(std::string(R"({"id":")") + OP + R"(","state":"failed","message":"busy"})"));
    const CommandRun result = run({"pipeline", "version", "cancel", P1, V1});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "ERROR: Operation failed: busy\n");
    EXPECT_EQ(run({"pipeline", "version", "cancel", "not-a-uuid", V1}).exitCode, 3);
}

}  // namespace
