// `flow pipeline version log level get|set` and `version scheduler get|set` in process against the fake platform.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FlowPipelineTestSupport.h"

namespace version_log_and_scheduler_test {

namespace {

using namespace qev::test::flowpipeline;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// VERSION has to stay above the two paths below it: namespace-scope strings in one source file are
// initialised in order of declaration, and both are built from it.
const std::string VERSION = PIPELINE_PATH + "/versions/3";
const std::string LOGGING = VERSION + "/loggingconfiguration";
const std::string SCHEDULER = VERSION + "/schedulerconfiguration";

// One named logger and a root level, enough to show whether a change to one leaves the other
// alone. It is both served as raw text and parsed for comparison, so it must remain valid JSON.
const char* const LEVELS =
    R"({"configuration":{"loggers":{"loggers":[{"level":"debug","name":"abc"}],"root":{"level":"warn"}}}})";

// GoogleTest builds a new fixture for each test, so handlers and recorded requests in flow do not
// carry over from one test to the next. Runs inside one test do share them, which is why request
// counts at the end of a test cover all its runs.
struct VersionLogAndScheduler : ::testing::Test {
    FlowPipelineHarness flow;
    support::FakePlatform& platform() { return flow.platform(); }
    // The arguments are taken by value because the command word is put in front of them: {"log",
    // "level", "get"} is run as version log level get.
    CommandRun run(std::vector<std::string> args) {
        args.insert(args.begin(), "version");
        return flow.run(args);
    }
    // Both PUT endpoints answer with the body they received. What a set command prints afterwards
    // therefore reflects what it sent, and a test can check the request and the output against
    // each other.
    void echoPuts() {
        for (const auto& path : {LOGGING, SCHEDULER}) {
            platform().on("PUT", path, [](const support::RecordedRequest& r) { return support::Reply::json(r.body); });
        }
    }
};

TEST_F(VersionLogAndScheduler, LogLevelGetInEveryFormat) {
    platform().on("GET", LOGGING, support::Reply::json(LEVELS));
    // Names are padded to a common width, so that the levels of root and abc start in the same
    // column.
    EXPECT_EQ(run({"log", "level", "get", PIPELINE_ZRI, "3"}).out,
              "Current logging configuration:\nroot    warn\n\nLoggers:\nabc     debug\n");
    // Quiet output drops the headings and the padding, leaving one name and level per line for
    // scripts.
    EXPECT_EQ(run({"log", "level", "get", PIPELINE_ZRI, "3", "--quiet"}).out, "root warn\nabc debug\n");
    // Both sides are parsed, so key order and white space in the printed JSON do not matter here.
    EXPECT_EQ(parsed(run({"log", "level", "get", PIPELINE_ZRI, "3", "--json"}).out), parsed(LEVELS));
    // Switched on only after the plain runs, whose expected texts carry no styling. The bold span
    // takes in the padding as well as the name.
    flow.harness().terminal(true);
    EXPECT_EQ(
        run({"log", "level", "get", PIPELINE_ZRI, "3"}).out,
        "Current logging configuration:\n" + bold("root    ") + "warn\n\nLoggers:\n" + bold("abc     ") + "debug\n");
}

// The abc logger in the PUT body can only come from the configuration that was read first, since
// the command line names nothing but the root level. This is the read-and-merge path; the log4j
// test below covers the one that does not read.
TEST_F(VersionLogAndScheduler, RootLevelKeepsTheLoggers) {
    platform().on("GET", LOGGING, support::Reply::json(LEVELS));
    echoPuts();
    // Written as a log4j root logger value: the level before the comma is used and lower-cased,
    // and the appender name is dropped, so "INFO, stdout" becomes info.
    const CommandRun set = run({"log", "level", "set", PIPELINE_ZRI, "3", "--root", "INFO, stdout"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    // Compared as exact text, so the order of the keys and the lack of spaces are part of the
    // expectation.
    EXPECT_EQ(platform().requestsTo("PUT", LOGGING).back().body,
              R"({"configuration":{"loggers":{"loggers":[{"level":"debug","name":"abc"}],"root":{"level":"info"}}}})");
    EXPECT_EQ(set.out, "Current logging configuration:\nroot    info\n\nLoggers:\nabc     debug\n");
}

// The file mixes a comment, a root level with an appender name, an appender definition and a
// logger. Just the two levels reach the body: DEBUG, A1 gives root debug, and
// log4j.logger.com.example.Job=WARN gives the logger com.example.Job at warn.
TEST_F(VersionLogAndScheduler, Log4jFileReplacesTheConfiguration) {
    echoPuts();
    const auto file =
        flow.harness().home().write("log4j.properties",
                                    "# levels\nlog4j.rootLogger=DEBUG, "
                                    "A1\nlog4j.appender.A1=org.example.Console\nlog4j.logger.com.example.Job=WARN\n");
    const CommandRun set = run({"log", "level", "set", PIPELINE_ZRI, "3", "--log4j-properties", file.string()});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(
        platform().requestsTo("PUT", LOGGING).back().body,
        R"({"configuration":{"loggers":{"loggers":[{"level":"warn","name":"com.example.Job"}],"root":{"level":"debug"}}}})");
    // The file stands for the whole configuration, so the current one is not fetched. No GET
    // handler is registered for it either.
    EXPECT_EQ(platform().count("GET", LOGGING), 0u);
}

TEST_F(VersionLogAndScheduler, LogLevelRefusalsSendNothing) {
    // The first property is valid, so the refusal shows that a single line without the prefix is
    // enough to reject the file.
    const auto noPrefix = flow.harness().home().write("bad.properties", "log4j.rootLogger=INFO\ncom.example=INFO\n");
    const auto empty = flow.harness().home().write("empty.properties", "# nothing\n");
    const auto badLevel = flow.harness().home().write("level.properties", "log4j.logger.a=LOUD\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Bad values and option combinations end with 3, the missing file with 1. The row with both
    // options passes the empty file on purpose: its message is about the options, so that check
    // comes before the file's content is judged.
    for (const auto& c : std::vector<Case>{
             {{"--root", "TRACE"}, 3, "Unsupported logging level TRACE. Supported levels are <debug|info|warn|error>"},
             {{}, 3, "Either --root or --log4j-properties must be specified"},
             {{"--root", "info", "--log4j-properties", empty.string()},
              3,
              "Only one option --root or --log4j-properties must be specified"},
             {{"--log4j-properties", noPrefix.string()},
              3,
              "The com.example property is invalid - the `log4j` prefix is missing"},
             {{"--log4j-properties", empty.string()}, 3, "Given property file does not contain any log4j.* property"},
             {{"--log4j-properties", badLevel.string()}, 3, "Unsupported logging level LOUD"},
             {{"--log4j-properties", (flow.harness().home().path() / "missing").string()}, 1, "does not exist"},
         }) {
        std::vector<std::string> args{"log", "level", "set", PIPELINE_ZRI, "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun set = run(args);
        EXPECT_EQ(set.exitCode, c.exitCode) << c.message << set.err;
        EXPECT_THAT(set.err, HasSubstr(c.message));
    }
    // Checked once after the loop, because all the rows run on the same harness and one stray
    // request from any of them would show up here.
    EXPECT_TRUE(flow.serviceRequests().empty());
}

TEST_F(VersionLogAndScheduler, SchedulerGetInEveryForm) {
    struct Case {
        std::string answer;
        std::string verbose;
        std::string quiet;
    };
    // The schedule kind follows from which member the answer holds: neither gives none,
    // catalogTriggerOptions gives data-change, and timeTriggerOptions gives time: plus the cron
    // expression, followed by the processing type.
    for (const auto& c : std::vector<Case>{
             {"{}", "The pipeline version has schedule none.\n", "none\n"},
             {R"({"catalogTriggerOptions":"versionResolver"})", "The pipeline version has schedule data-change.\n",
              "data-change\n"},
             {R"({"timeTriggerOptions":{"cronJobExpression":"0 4 * * *","processingType":"changes"}})",
              "The pipeline version has schedule time:0 4 * * * and processing type changes.\n",
              "time:0 4 * * * changes\n"},
         }) {
        // Each row has its own platform for its own answer. The fixture's run works on flow, so
        // the full command, version included, is spelled out here.
        FlowPipelineHarness fresh;
        fresh.platform().on("GET", SCHEDULER, support::Reply::json(c.answer));
        EXPECT_EQ(fresh.run({"version", "scheduler", "get", PIPELINE_ZRI, "3"}).out, c.verbose);
        EXPECT_EQ(fresh.run({"version", "scheduler", "get", PIPELINE_ZRI, "3", "--quiet"}).out, c.quiet);
    }
}

// Four set commands run against one platform, and the first alone may reach the PUT. The version
// leads to its template, whose latest version carries the runtime environment that decides whether
// a schedule can be changed.
TEST_F(VersionLogAndScheduler, SchedulerSetChecksTheEnvironment) {
    echoPuts();
    platform().on("GET", VERSION, support::Reply::json(R"({"name":"v","templateZri":"zri:ostrel:pipeline::org:t-1"})"));
    platform().on("GET", TEMPLATE_PATH,
                  support::Reply::json(R"({"name":"t","latestVersion":{"runtimeEnvironment":"batch-2"}})"));
    // No --processing is given, yet the body below holds changes, so that is the default for a
    // time schedule.
    const CommandRun set = run({"scheduler", "set", PIPELINE_ZRI, "3", "--schedule", "time:0 4 * * *"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(platform().requestsTo("PUT", SCHEDULER).back().body,
              R"({"timeTriggerOptions":{"cronJobExpression":"0 4 * * *","processingType":"changes"}})");
    EXPECT_EQ(set.out, "The pipeline version has schedule time:0 4 * * * and processing type changes.\n");
    const CommandRun processing =
        run({"scheduler", "set", PIPELINE_ZRI, "3", "--schedule", "data-change", "--processing", "force"});
    EXPECT_EQ(processing.exitCode, 3);
    EXPECT_THAT(processing.err, HasSubstr("Parameter --processing is only applicable for the time-based schedule"));
    // Leaving out --schedule is a usage error with exit code 1, unlike the refusals with 3 around
    // it.
    EXPECT_EQ(run({"scheduler", "set", PIPELINE_ZRI, "3"}).exitCode, 1);
    // Registering the path again replaces the batch answer, so the next run sees a streaming
    // template.
    platform().on("GET", TEMPLATE_PATH,
                  support::Reply::json(R"({"name":"t","latestVersion":{"runtimeEnvironment":"stream-6"}})"));
    // Even the schedule none is refused for a streaming template.
    const CommandRun stream = run({"scheduler", "set", PIPELINE_ZRI, "3", "--schedule", "none"});
    EXPECT_EQ(stream.exitCode, 3);
    EXPECT_THAT(stream.err,
                HasSubstr("Cannot change pipeline version scheduler configuration for streaming environment"));
    EXPECT_EQ(platform().count("PUT", SCHEDULER), 1u);
}

}  // namespace

}  // namespace version_log_and_scheduler_test
