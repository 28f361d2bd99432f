// End-to-end runs of the command-line core on the shipped binary and on the test binary with its "test" family; the
// rest of the core runs in process (tests/platform/cli/CommandLineCoreTest.cpp).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeAccountService.h"
#include "support/Pattern.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using qev::test::MatchesPattern;
using ::testing::Not;
using Env = std::map<std::string, std::optional<std::string>>;

// Runs two binaries, each in the test's own home folder, and checks which exit code, stream and
// message every outcome leads to. The shipped binary covers help and refused command lines; the
// test binary adds commands that fail in a chosen way, print the token in use or list layers. Both
// go through isolated(), which takes the name of the environment variable that leads to the
// binary, and both take extra environment variables per run. Only the listing test needs a
// platform, and it sets up its own fake one.
class CommandLineCoreE2e : public ::testing::Test {
protected:
    // Makes a fresh runner for each call, so variables given to one run don't reach the next,
    // while files written to home_ stay visible to all runs of the test.
    QevRunner isolated(const char* variable) const {
        QevRunner runner = QevRunner::fromEnvironment(variable);
        runner.isolatedIn(home_.path().string());
        return runner;
    }
    RunResult qev(const std::vector<std::string>& args, const Env& env = {}) const {
        return isolated("QEV_BINARY").run(args, "", env);
    }
    RunResult testCli(const std::vector<std::string>& args, const Env& env = {}) const {
        return isolated("QEV_TEST_CLI").run(args, "", env);
    }

    TempDir home_;
};

// Ends every line with a newline, the last one too: {"roads", "rivers"} gives "roads\nrivers\n",
// and an empty list gives an empty text.
std::string nl(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

TEST_F(CommandLineCoreE2e, RootHelpOfTheShippedBinary) {
    RunResult result = qev({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_THAT(result.out, HasSubstr("Usage: qev <command> [options]"));
    EXPECT_THAT(result.out, HasSubstr("--help"));
    EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineCoreE2e, RefusalsOfTheShippedBinaryExitOne) {
    // The last case passes no argument at all, which is refused like a wrong one rather than
    // answered with the help and exit code 0.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"nosuch"}, "Unknown command: nosuch"},
             {{"--bogus"}, "Unknown option: --bogus"},
             {{}, "Missing command"},
         }) {
        RunResult result = qev(args);
        EXPECT_EQ(result.exitCode, 1) << message;
        EXPECT_THAT(result.err, HasSubstr(message));
        EXPECT_THAT(result.err, HasSubstr("Usage: qev"));
        // A refusal leaves standard output empty, so a script reading it never takes the usage
        // text for a result.
        EXPECT_EQ(result.out, "");
    }
}

// Input that comes back in a message shows its control characters escaped and is cut after 200 characters, so
// that no argument can steer the terminal or flood it.
TEST_F(CommandLineCoreE2e, EchoedInputIsEscapedAndCut) {
    // The longest single argument the system passes to a program.
    const std::string huge(128 * 1024 - 1, 'q');
    // What is left of an overlong argument: 200 characters and three dots, 203 in all.
    const std::string cut = std::string(200, 'q') + "...";
    const std::vector<std::string> valid{"--text", "t", "f1", "f2"};
    // Puts the arguments under test before a complete set of valid ones, so that the refusal can
    // come from nothing else, such as a missing --text or file.
    auto options = [&valid](std::vector<std::string> extra) {
        std::vector<std::string> args{"test", "options"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), valid.begin(), valid.end());
        return args;
    };
    // The arguments hold the raw control characters, while the expected messages hold them spelled
    // out: the one escape byte comes back as the four characters \x1b, a carriage return as \r.
    // The huge argument is tried both as a command name and as an option value, since each has its
    // own message.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"\x1b]0;owned\x07\x1b[2Jtset"}, "Unknown command: \\x1b]0;owned\\x07\\x1b[2Jtset"},
             {{"test", huge}, "Unknown command: " + cut},
             {{"test", "opt\rions"}, "Unknown command: opt\\rions"},
             {{"--\x1b[5m"}, "Unknown option: --\\x1b[5m"},
             {options({"--nope\n"}), "Unknown option: --nope\\n"},
             {options({"--count", "1\x1b[31m"}), "Cannot parse --count parameter. For input string: \"1\\x1b[31m\""},
             {options({"--big", huge}), "Parameter --big should be an integer (found " + cut + ")"},
             {{"test", "options", "--text", "t", "f1", "f \x1b[0m"}, "<file> must not contain blanks: f \\x1b[0m"},
         }) {
        RunResult result = testCli(args);
        EXPECT_EQ(result.exitCode, 1) << message;
        // The newline after the message matters: it proves that the text stops at the cut or at
        // the last escaped character.
        EXPECT_THAT(result.err, HasSubstr("ERROR: " + message + "\n"));
        EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err.substr(0, 300);
        // The huge argument has 131071 characters, so a single uncut echo anywhere on standard
        // error would break this bound.
        EXPECT_LT(result.err.size(), 8000u) << message.substr(0, 100);
    }
}

TEST_F(CommandLineCoreE2e, FailureKindsMapToExitCodesWithOneMessage) {
    struct Case {
        std::string kind;
        int exitCode;
        std::vector<std::string> messages;  // in order on standard error
    };
    // Introduces failures that carry no message of their own; what follows it is then a general
    // text such as "unknown exception".
    const std::string prefix = "An exception was thrown during command execution: ";
    // Code 4 is for things not found, 2 for configuration files, 1 for the pipeline parameter and
    // 3 for the rest. A nested failure prints the outer message before the inner one, and
    // "nested-resource" still ends with 4 where "nested" ends with 3.
    for (const auto& c : std::vector<Case>{
             {"resource-not-found", 4, {"ERROR: ", "Resource missing"}},
             {"not-found", 4, {"WARNING: ", "Nothing found"}},
             {"config-file", 2, {"ERROR: ", "No credentials found"}},
             {"pipeline-parameter", 1, {"ERROR: ", "Bad pipeline parameter"}},
             {"parameter", 3, {"ERROR: ", "Bad value while running"}},
             {"runtime", 3, {"ERROR: ", "Plain failure"}},
             {"invalid-argument", 3, {"ERROR: ", "Invalid argument"}},
             {"safe-math", 3, {"ERROR: ", "integer overflow"}},
             {"nested", 3, {"Outer failure", "Inner cause"}},
             {"nested-no-message", 3, {"Outer failure", prefix + "std::exception"}},
             {"nested-resource", 4, {"Outer", "Inner cause"}},
             {"unknown", 3, {prefix + "unknown exception"}},
         }) {
        RunResult result = testCli({"test", "fail", c.kind});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.kind;
        EXPECT_EQ(result.out, "") << c.kind;
        // Each search starts behind the previous match, which enforces the order of the messages.
        // A message that isn't found leaves the position alone, so the ones after it are still
        // checked.
        std::size_t at = 0;
        for (const auto& message : c.messages) {
            std::size_t found = result.err.find(message, at);
            EXPECT_NE(found, std::string::npos) << c.kind << ": " << message << " in " << result.err;
            if (found != std::string::npos) at = found + message.size();
        }
        // These commands were parsed correctly and failed while running, so the usage text doesn't
        // belong in the output, even where the exit code is 1.
        EXPECT_THAT(result.err, Not(HasSubstr("Usage:"))) << c.kind;
    }
    // The not-found warning goes to standard error also in JSON and quiet output.
    RunResult json = testCli({"test", "fail", "not-found"}, {{"QEV_OUTPUT", "json"}});
    EXPECT_EQ(json.exitCode, 4);
    EXPECT_THAT(json.err, HasSubstr("Nothing found"));
}

TEST_F(CommandLineCoreE2e, TeardownFailureEndsWithExecutionError) {
    RunResult result = testCli({"test", "teardown-fail"});
    // The command itself has finished and printed its line; the failure afterwards still turns the
    // exit code into 3.
    EXPECT_EQ(result.out, nl({"ran"}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("Failed to shutdown the actor system"));
}

TEST_F(CommandLineCoreE2e, TokensWithoutSignIn) {
    // The offline placeholder is the data client's token of the local environment: three random words, drawn anew by
    // every run.
    const std::string placeholder = "mode=local-offline token=[a-z]{5}-[a-z]{5}-[a-z]{5}\n";
    RunResult first = testCli({"test", "mode"});
    EXPECT_THAT(first.out, MatchesPattern(placeholder));
    // The offline placeholder wins over OSTREL_TOKEN, so no real token reaches the local service.
    RunResult second = testCli({"test", "mode"}, {{"OSTREL_TOKEN", "abc"}});
    EXPECT_THAT(second.out, MatchesPattern(placeholder));
    // Two separate processes must not share a placeholder, which a fixed text matching the pattern
    // would do.
    EXPECT_NE(first.out, second.out);
    // Here OSTREL_TOKEN is taken up, unlike in the "mode" command. Just its length is printed: 6
    // for "abcdef".
    EXPECT_EQ(testCli({"test", "token-length"}, {{"OSTREL_TOKEN", "abcdef"}}).out, nl({"token-length=6"}));
}

// The example listing command against the fake platform: signed in with the credentials of the home folder, its
// token endpoint made known by QEV_CONFIG.
TEST_F(CommandLineCoreE2e, ExampleListingCommandOnTheRealBinary) {
    support::FakeAccountService service{"e2e-key", "e2e-secret"};
    support::FakePlatform& platform = service.platform();
    platform.serveApiLookup({{"config", "v1"}});
    platform.on("GET", "/config/v1/catalogs/c1/layers",
                support::Reply::json(R"({"items":[{"id":"roads","name":"Roads"},{"id":"rivers","name":"Rivers"}]})"));
    // The key and secret must equal those the fake service was created with, and the file must lie
    // in home_, where the isolated runner has its home folder.
    home_.write(".ostrel/credentials.properties",
                "ostrel.access.key.id=e2e-key\nostrel.access.key.secret=e2e-secret\nostrel.client.id=c\n"
                "ostrel.user.id=u\nostrel.token.endpoint.url=" +
                    service.tokenUrl() + "\n");
    // Describes an environment whose token endpoint is the one named in the credentials, and whose
    // API lookup leads to the fake platform.
    const std::string configuration = "qev.environments.e2e {\n  token-endpoint-url = \"" + service.tokenUrl() +
                                      "\"\n  environment = staging\n  api-lookup-url = \"" + platform.url() + "\"\n}\n";
    const Env env{{"QEV_CONFIG", home_.write("application.conf", configuration).string()}};
    RunResult listed = testCli({"test", "layers", "--catalog", "c1", "--quiet"}, env);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, nl({"roads", "rivers"}));
    // No reply is registered for the layers of c2, and the command has to report that as a missing
    // catalog with exit code 4.
    RunResult missing = testCli({"test", "layers", "--catalog", "c2"}, env);
    EXPECT_EQ(missing.exitCode, 4) << missing.err;
    EXPECT_EQ(missing.out, "");
    EXPECT_THAT(missing.err, HasSubstr("ERROR: Catalog c2 not found"));
}

}  // namespace
