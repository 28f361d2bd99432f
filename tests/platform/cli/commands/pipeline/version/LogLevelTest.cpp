// The pipeline version log level commands in process against the scripted version-2 service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../PipelineFake.h"
#include "support/TempDir.h"

namespace log_level_test {

namespace {

using namespace qev::test::pipeline;
using qev::test::CommandRun;

// Reading and replacing the levels share this path and differ only in the method, GET or PUT.
const std::string LOGGING = std::string("/pipelines/") + P1 + "/versions/" + V1 + "/logging-configuration";
// The starting configuration: root at warn and one named logger, a.b at info. The root test
// expects a.b to survive its change, and the property file test expects it to be gone.
const std::string CURRENT =
    R"({"configuration":{"loggers":{"root":{"level":"warn"},"logger":[{"level":"info","name":"a.b"}]}}})";

std::string pad(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

// Scripts a service that returns CURRENT and answers a change with the configuration it was sent.
// The helpers write property files, run the set command and collect the bodies sent.
class LogLevel : public PipelineFake {
protected:
    LogLevel() {
        platform().on("GET", v2(LOGGING), support::Reply::json(CURRENT));
        // The request is echoed back, so what set prints in these tests reflects the body it sent.
        platform().on("PUT", v2(LOGGING),
                      [](const support::RecordedRequest& request) { return support::Reply::json(request.body); });
    }
    std::string file(const std::string& text) {
        // The counter gives each file its own name, levels1, levels2 and so on. One test writes
        // several files before it runs any command, and a fixed name would leave all of them with
        // the last text.
        const auto path = dir_.path() / ("levels" + std::to_string(++files_) + ".properties");
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // text is on disk before the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    CommandRun set(const std::vector<std::string>& options) const {
        std::vector<std::string> args{"pipeline", "version", "log", "level", "set", P1, V1};
        args.insert(args.end(), options.begin(), options.end());
        return run(args);
    }
    // Returns the bodies in the order they were sent, counting from the last clearRecords.
    std::vector<std::string> bodies() {
        std::vector<std::string> sent;
        for (const auto& request : platform().requestsTo("PUT", v2(LOGGING))) sent.push_back(request.body);
        return sent;
    }

    qev::test::TempDir dir_;
    int files_ = 0;
};

TEST_F(LogLevel, GetPrintsTheLevelsInEveryForm) {
    const CommandRun shown = run({"pipeline", "version", "log", "level", "get", P1, V1});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // The level starts after 40 characters for the name and one space, hence the width of 41.
    EXPECT_EQ(shown.out,
              "Current logging configuration\n" + pad("root", 41) + "warn\n\nloggers\n" + pad("a.b", 41) + "info\n");
    EXPECT_EQ(run({"pipeline", "version", "log", "level", "get", P1, V1, "--quiet"}).out, "root warn\na.b info\n");
    // Replaces the scripted answer with one whose root is null and that has no named loggers. The
    // output keeps the root line without a level, and the "loggers" section disappears.
    platform().on("GET", v2(LOGGING), support::Reply::json(R"({"configuration":{"loggers":{"root":null}}})"));
    EXPECT_EQ(run({"pipeline", "version", "log", "level", "get", P1, V1}).out,
              "Current logging configuration\n" + pad("root", 40) + "\n");
    expectFreshIdentifiers();
}

// Changing only the root has to send the named loggers back as well, because the PUT carries the
// full configuration.
TEST_F(LogLevel, RootKeepsTheNamedLoggers) {
    struct Case {
        std::string root;
        std::string level;  // sent, or empty when refused
    };
    // The level is what stands before the first comma, and it is sent in lower case. It is not
    // trimmed: "info ,console" yields "info " with a space and is refused, while "info,console" is
    // accepted.
    const std::vector<Case> cases{{"DEBUG", "debug"}, {"info,console", "info"}, {"info ,console", ""}, {"trace", ""}};
    for (const auto& c : cases) {
        platform().clearRecords();
        const CommandRun result = set({"--root=" + c.root});
        if (c.level.empty()) {
            EXPECT_EQ(result.exitCode, 3) << c.root;
            // The message repeats the level as typed, up to the comma. For a value without one,
            // find returns npos and substr takes the whole text.
            EXPECT_EQ(result.err, "ERROR: Unsupported logging level " + c.root.substr(0, c.root.find(',')) +
                                      ". Supported levels are <debug|info|warn|error>\n");
            EXPECT_TRUE(bodies().empty()) << c.root;
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << c.root << result.err;
        // The logger a.b comes from the configuration read beforehand, and only the root level is
        // new.
        EXPECT_THAT(bodies(), ::testing::ElementsAre(R"({"configuration":{"loggers":{"logger":[{"level":"info",)"
                                                     R"("name":"a.b"}],"root":{"level":")" +
                                                     c.level + R"("}}}})"));
    }
}

TEST_F(LogLevel, APropertyFileReplacesTheWholeConfiguration) {
    // Covers a comment, a root level followed by an appender name, spaces around the equals sign
    // and an appender line. The last is accepted because its key starts with log4j, but it adds
    // nothing to the configuration.
    const std::string levels =
        file("# levels\nlog4j.rootLogger=INFO, console\nlog4j.logger.com.example = DEBUG\nlog4j.appender.console=x\n");
    const CommandRun result = set({"--log4j-properties=" + levels, "--quiet"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "root info\ncom.example debug\n");
    // The logger a.b is missing because the file takes the place of the old configuration and is
    // not merged with it.
    EXPECT_THAT(bodies(), ::testing::ElementsAre(R"({"configuration":{"loggers":{"logger":[{"level":"debug",)"
                                                 R"("name":"com.example"}],"root":{"level":"info"}}}})"));
    // Since nothing is kept from the old levels, they are not read first, unlike in a change
    // through --root.
    EXPECT_EQ(platform().count("GET", v2(LOGGING)), 0u);
}

// Goes through the ways in which set can be refused, from contradictory options to files with
// unusable content.
TEST_F(LogLevel, RefusalsSendNothing) {
    struct Case {
        std::string name;
        std::vector<std::string> options;
        int exitCode;
        // Compared with the whole error output after "ERROR: ". When it is empty, as for the
        // missing file, only the exit code is checked.
        std::string message;
    };
    const std::string noLog4j = "Given property file does not contain any log4j.* property";
    const std::vector<Case> cases{
        {"both",
         {"--root=info", "--log4j-properties=" + file("log4j.rootLogger=info")},
         3,
         "Only one of the --root and --log4j-properties parameters can be set, not both"},
        {"neither", {}, 3, "--root or --log4j-properties parameter is required"},
        {"an empty file", {"--log4j-properties=" + file("# nothing\n")}, 3, noLog4j},
        {"a key of another kind", {"--log4j-properties=" + file("log4j.rootLogger=info\nother=1\n")}, 3, noLog4j},
        {"an unsupported level",
         {"--log4j-properties=" + file("log4j.logger.a=fatal\n")},
         3,
         "Unsupported logging level fatal. Supported levels are <debug|info|warn|error>"},
        {"standard input", {"--log4j-properties=-"}, 3, "The property file must be a file, not standard input"},
        {"a missing file", {"--log4j-properties=" + (dir_.path() / "missing").string()}, 1, ""},
    };
    for (const auto& c : cases) {
        const CommandRun result = set(c.options);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        if (!c.message.empty()) {
            EXPECT_EQ(result.err, "ERROR: " + c.message + "\n") << c.name;
        }
    }
    // The records are not cleared between the rows, so this one check after the loop covers all of
    // them.
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(run({"pipeline", "version", "log", "level", "get", "not-a-uuid", V1}).exitCode, 3);
}

}  // namespace

}  // namespace log_level_test
