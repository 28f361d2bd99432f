// The `flow pipeline` commands of the shipped binary: the hidden tree, its help, and the refusals that come before
// any request (option checks with exit code 1, malformed resource names). The service's own address is fixed, so the
// wire is covered in process (tests/platform/cli/commands/flow/pipeline). Skipped while the binary has no
// `flow pipeline`.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/E2eHome.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;

// Runs the shipped binary and checks its exit code and captured output for commands that should
// stop before the network. SetUp writes a home whose configuration names the address of a fake
// account service, and qev runs the binary once in that home with one argument list. The tests
// then read the result, and the refusal test also asks the fake service how many token requests it
// saw. Nothing carries over between tests, because the fixture builds a new service and home for
// each.
class FlowPipelineCommandsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = qev::test::writeE2eHome(home_, service_, service_.platform().url());
    }

    RunResult qev(const std::vector<std::string>& args) const {
        // The binary is named through the QEV_BINARY environment variable, while the child gets
        // its configuration through QEV_CONFIG, so the two settings must not be mixed up.
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string()).env("QEV_CONFIG", config_);
        return runner.run(args);
    }

    support::FakeAccountService service_{"e2e-key", "e2e-secret"};
    TempDir home_;
    std::string config_;
};

TEST_F(FlowPipelineCommandsE2e, TheTreeIsHiddenButItsCommandsRun) {
    const RunResult flow = qev({"flow", "--help"});
    EXPECT_THAT(flow.out, ::testing::Not(HasSubstr("Manages flow pipelines")));
    const RunResult version = qev({"flow", "pipeline", "version", "--help"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // Each word is searched with two spaces before it and one after, such as "  create ", which is
    // how a listed command stands in the help. The bare word would also match inside a sentence or
    // a longer word.
    for (const char* hidden : {"activate", "cancel", "create", "wait", "job", "operation"}) {
        EXPECT_THAT(version.out, ::testing::Not(HasSubstr("  " + std::string(hidden) + " "))) << hidden;
    }
    const RunResult list = qev({"flow", "pipeline", "list", "--help"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_THAT(list.out, HasSubstr("Example: qev flow pipeline list my-pipeline"));
}

TEST_F(FlowPipelineCommandsE2e, RefusalsBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The exit code belongs to the case and not to the message: "requirement failed" ends with 1
    // for show but with 3 for snapshot list.
    for (const auto& c : std::vector<Case>{
             {{"show", "zri:too:few"}, 1, "requirement failed"},
             {{"create", ""}, 1, "parameter cannot be empty"},
             {{"version", "wait", "zri:ostrel:pipeline::org:p-1", "7", "--job-state", "Running"},
              1,
              "Parameter --job-state should be one of the following"},
             {{"version", "wait", "zri:ostrel:pipeline::org:p-1", "abc"}, 3, "abc"},
             {{"version", "activate", "zri:ostrel:pipeline::org:p-1", "7", "--processing", "force"},
              3,
              "Parameter --processing is only applicable for the time-based schedule"},
             {{"version", "activate", "zri:ostrel:pipeline::org:p-1", "7", "--input-catalogs", "a:all:1"},
              1,
              "Possible processing types are changes, reprocess or noChanges"},
             {{"snapshot", "list", "nope"}, 3, "requirement failed"},
             {{"version", "create", "v", "zri:ostrel:pipeline::org:p-1", "zri:ostrel:pipeline::org:t-1", "1", "a=c",
               "--workers", "0"},
              1,
              "Parameter --workers should be a positive integer (found 0)"},
             {{"version", "create", "v", "zri:ostrel:pipeline::org:p-1", "zri:ostrel:pipeline::org:t-1", "1", "a=c",
               "--schedule", "weekly"},
              1,
              "Parameter --schedule should be one of the following values: data-change, time:cron-expression, or none"},
             {{"version", "create", "v", "zri:ostrel:pipeline::org:p-1", "zri:ostrel:pipeline::org:t-1", "1", "a=c",
               "--stream-config", "slots"},
              1,
              "\"slots\" is not valid key value data"},
         }) {
        // The cases hold only what follows "flow pipeline", so the two group words are put in
        // front here.
        std::vector<std::string> args{"flow", "pipeline"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = qev(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // Nothing signed in: every refusal came before the first request.
    EXPECT_EQ(service_.platform().count("POST", "/oauth2/token"), 0u);
}

}  // namespace
