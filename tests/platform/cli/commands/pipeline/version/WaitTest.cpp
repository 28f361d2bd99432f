// The pipeline version wait command in process against the scripted version-2 service, on a recording clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PipelineFake.h"

namespace wait_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Drives the wait command through scripted version states and job states and checks when it stops,
// what it reports and how long it slept. The helpers states(), job() and operations() set the
// service's answers, wait() runs the command with a chosen default format, and sleeps() returns
// the pauses taken from the clock. The command sleeps before each check, so even a job that is
// already finished costs one interval. The clock keeps its record for the whole test, so a test
// with several runs must separate their sleeps itself.
const std::string VERSION = std::string("/pipelines/") + P1 + "/versions/" + V1;
const std::string J1 = "a1111111-2222-4333-8444-555555555555";

class WaitCommand : public PipelineFake {
protected:
    // The version's states, one per read; the last one stays. The first read resolves the version.
    void states(std::vector<std::string> list) {
        // The count lives behind a shared pointer because the handler's captures are const and the
        // handler may be copied; all copies then advance the same count. Each call of states()
        // starts a new count at zero.
        auto reads = std::make_shared<std::size_t>(0);
        platform().on("GET", v2(VERSION), [list, reads](const support::RecordedRequest&) {
            // Clamps the index to the last entry: with {"running", "running", "scheduled"} reads 0
            // and 1 give "running" and every later read "scheduled". The list needs at least one
            // state, as size() - 1 would wrap on an empty one.
            const std::string& state = list[std::min(*reads, list.size() - 1)];
            ++*reads;
            return support::Reply::json(std::string(R"({"id":")") + V1 + R"(","state":")" + state +
                                        R"(","loggingUrl":"https://logs/1"})");
        });
    }
    // An empty state means that the version has no jobs, not a job without a state.
    void job(const std::string& state) {
        platform().on(
            "GET", v2(VERSION + "/jobs"),
            support::Reply::json(state.empty() ? "[]" : R"([{"id":")" + J1 + R"(","state":")" + state + R"("}])"));
    }
    // A failed wait adds the first of these operations to its error text; "[]" leaves the message
    // alone.
    void operations(const std::string& answer) {
        platform().on("GET", v2(VERSION + "/operations"), support::Reply::json(answer));
    }
    // The default format is json, which keeps the runs free of the progress lines and template
    // reads of a verbose run.
    CommandRun wait(std::vector<std::string> options, const std::string& format = "json") const {
        std::vector<std::string> args{"pipeline", "version", "wait", P1, V1};
        args.insert(args.end(), options.begin(), options.end());
        return run(args, {{"QEV_OUTPUT", format}});
    }
};

TEST_F(WaitCommand, EndsWhenTheJobReachesTheState) {
    states({"running"});
    job("completed");
    const CommandRun done = wait({"--quiet"}, "quiet");
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.out, "");
    // The job was complete from the start, so this single sleep is the one before the first check.
    EXPECT_EQ(sleeps(), std::vector<milliseconds>{seconds(10)});
    const CommandRun json = wait({"--json"});
    EXPECT_THAT(json.out, ::testing::HasSubstr("\"state\": \"completed\""));
    expectFreshIdentifiers();
}

TEST_F(WaitCommand, PrintsProgressAndTheLogAddressOnceInVerboseRuns) {
    states({"running", "running", "running"});
    // The version scripted by states() carries no pipelineTemplateId, so this path ends right
    // after the slash.
    platform().on("GET", v2("/templates/"), support::Reply::json("{}"));
    platform().on("GET", v2("/runtimeEnvironments"), support::Reply::json(R"({"availableRuntimes":[]})"));
    auto reads = std::make_shared<int>(0);
    platform().on("GET", v2(VERSION + "/jobs"), [reads](const support::RecordedRequest&) {
        // The first read of the jobs gives "starting" and later ones "running", so the first check
        // fails and the second succeeds.
        return support::Reply::json(R"([{"id":")" + J1 + R"(","state":")" + (++*reads < 2 ? "starting" : "running") +
                                    R"("}])");
    });
    // Calls run() directly, since wait() would set QEV_OUTPUT and the progress lines would not be
    // printed.
    const CommandRun result = run({"pipeline", "version", "wait", P1, V1, "--job-state=running"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(
        result.out.starts_with("Pipeline log URL: https://logs/1\n\nWaiting for job state running, current "
                               "state starting, next try in 10 seconds\n\nDetails of the " +
                               J1 + " job:\n"))
        << result.out;
    // One sleep before the check that saw "starting" and one before the check that saw "running".
    EXPECT_EQ(sleeps(), (std::vector<milliseconds>{seconds(10), seconds(10)}));
}

TEST_F(WaitCommand, EndsOfTheChecks) {
    struct Case {
        std::string name;
        std::vector<std::string> states;
        std::string job;
        std::vector<std::string> options;
        std::vector<milliseconds> sleeps;
        int exitCode;
        std::string err;
    };
    // The last sleep is cut to the time left: a timeout of 25 gives 10, 10 and 5 seconds. In the
    // second case the resolving read and the first check see "running" and the second check sees
    // "scheduled", which ends the wait after 20 seconds without a timeout, so its message names no
    // duration. A timeout of 0 allows no check at all; the jobs are never looked at, and the
    // message says none were found although one is scripted.
    const std::vector<Case> cases{
        {"scheduled throughout",
         {"scheduled"},
         "",
         {"--timeout=25"},
         {seconds(10), seconds(10), seconds(5)},
         3,
         "The state completed was not reached in 25 seconds and it is still waiting to be executed"},
        {"running then scheduled ends the checks",
         {"running", "running", "scheduled"},
         "completed",
         {"--job-state=canceled"},
         {seconds(10), seconds(10)},
         3,
         "The state canceled was not reached. The current state is completed"},
        {"ready with a failed job",
         {"ready"},
         "failed",
         {},
         {seconds(10)},
         3,
         "The state completed was not reached. The current state is failed"},
        {"still running",
         {"running"},
         "running",
         {"--timeout=10"},
         {seconds(10)},
         3,
         "The state completed was not reached in 10 seconds and it is still running"},
        {"paused without jobs",
         {"paused"},
         "",
         {"--timeout=5"},
         {seconds(5)},
         3,
         "The state completed was not reached. No pipeline version jobs found"},
        {"no tries",
         {"running"},
         "running",
         {"--timeout=0"},
         {},
         3,
         "The state completed was not reached. No pipeline version jobs found"},
        {"no tries and no error", {"running"}, "running", {"--timeout=0", "--no-error"}, {}, 0, ""},
    };
    // Without operations the error is a single line, which the exact comparison in the loop relies
    // on.
    operations("[]");
    for (const auto& c : cases) {
        // The clock's record grows over all cases, so the sleeps of a case are those after this
        // position. The signed type suits the iterator arithmetic below.
        const auto before = static_cast<std::ptrdiff_t>(sleeps().size());
        // Registering the states again also restarts their read count; otherwise a case would
        // begin at the position the one before had reached.
        states(c.states);
        job(c.job);
        const CommandRun result = wait(c.options);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        const auto all = sleeps();
        EXPECT_EQ(std::vector<milliseconds>(all.begin() + before, all.end()), c.sleeps) << c.name;
        if (c.exitCode != 0) {
            EXPECT_EQ(result.err, "ERROR: " + c.err + "\n") << c.name;
        }
    }
}

TEST_F(WaitCommand, AFailureEndsWithTheFirstOperation) {
    states({"ready"});
    job("failed");
    // Two operations are listed, but the error shows just the first.
    operations(R"([{"id":")" + J1 + R"(","state":"failed"},{"id":")" + std::string(OP) + R"("}])");
    const CommandRun result = wait({});
    EXPECT_EQ(result.exitCode, 3);
    // The first operation has no "requestType", and the printed object shows it as null instead of
    // dropping it.
    EXPECT_EQ(result.err,
              "ERROR: The state completed was not reached. The current state is failed\n    {\n        "
              "\"requestType\": null,\n        \"id\": \"" +
                  J1 + "\",\n        \"state\": \"failed\"\n    }\n");
    // These are refused as command line errors with code 1, unlike a wait that fails with code 3:
    // "paused" is not an accepted job state, letter case matters, and the timeout must be a
    // number.
    EXPECT_EQ(wait({"--job-state=paused"}).exitCode, 1);
    EXPECT_EQ(wait({"--job-state=Completed"}).exitCode, 1);
    EXPECT_EQ(wait({"--timeout=soon"}).exitCode, 1);
}

}  // namespace

}  // namespace wait_test
