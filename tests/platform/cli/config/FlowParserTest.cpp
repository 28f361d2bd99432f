// The reader of the flow commands' --config files: records as the files give them, nothing added, and one fixed
// message per failure naming the path as given.

#include <gtest/gtest.h>

#include <string>

#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/config/FlowParser.h"
#include "support/TempDir.h"

namespace {

using ostrel::platform::cli::config::FlowParser;
namespace model = ostrel::platform::cli::flow::model;
using qev::test::TempDir;

// Every expected string is the record written back as JSON text, so a field missing from it was
// left unset by the reader, and its order is the record's and not the file's.
TEST(FlowParserTest, FilesBecomeRecordsAsTheyAre) {
    TempDir dir;
    // Each call rewrites the same f.json, so a path is only good until the next read; here every
    // file is parsed within the statement that writes it.
    const auto read = [&dir](const std::string& content) { return dir.write("f.json", content).string(); };
    EXPECT_EQ(
        support::ordered(FlowParser::getFlowResourceFromConfig<model::FlowDeploymentSettings>(read(R"({"ttl":60})"))),
        R"({"ttl":60})");
    // A key the record does not have is passed over without an error: conversionStrategy is gone
    // while deploymentEnvironment stays.
    EXPECT_EQ(support::ordered(FlowParser::getFlowResourceFromConfig<model::FlowDeploymentSettings>(
                  read(R"({"deploymentEnvironment":"dev","conversionStrategy":"merge"})"))),
              R"({"deploymentEnvironment":"dev"})");
    // The file has no resources, yet the record writes an empty array for them, and the unknown
    // extra is dropped.
    EXPECT_EQ(support::ordered(FlowParser::getFlowResourceFromConfig<model::FlowCreateContent>(
                  read(R"({"name":"n","extra":{"a":1},"description":"d","topology":{}})"))),
              R"({"resources":[],"topology":{},"name":"n","description":"d"})");
    // FlowDetail drops comments, while the pattern package in the next check keeps the same key
    // and nests the whole content under flow.
    EXPECT_EQ(support::ordered(
                  FlowParser::getFlowResourceFromConfig<model::FlowDetail>(read(R"({"name":"n","comments":"c"})"))),
              R"({"name":"n"})");
    EXPECT_EQ(support::ordered(FlowParser::getPatternSourcePackageFromConfig(read(R"({"name":"p","comments":"c"})"))),
              R"({"flow":{"comments":"c","resources":[],"name":"p"}})");
}

// Both readers run over the same five paths, because their messages differ only in the word
// pattern.
TEST(FlowParserTest, EveryFailureIsOneMessageNamingThePath) {
    TempDir dir;
    const std::string missing = (dir.path() / "missing.json").string();
    // The directory exists, so it gets past the existence check and has to fail as unparsable
    // instead.
    const std::string folder = dir.path().string();
    struct Case {
        std::string label;
        std::string path;
        std::string flowMessage;
        std::string patternMessage;
    };
    // The loop starts after all files are written, so each needs its own name; a shared one would
    // leave just the last content.
    const auto written = [&dir](const char* name, const char* content) { return dir.write(name, content).string(); };
    const std::string array = written("array.json", "[1]");
    const std::string text = written("text.json", "not json");
    // This is a valid JSON object that fails on value kinds alone: ttl is a text for the
    // deployment settings, and resources is a number for the pattern package.
    const std::string kinds = written("kinds.json", R"({"ttl":"soon","resources":5})");
    for (const auto& c : std::vector<Case>{
             {"no file", missing, "Configuration file " + missing + " does not exist",
              "Pattern configuration file " + missing + " does not exist"},
             {"a folder", folder, "Cannot parse " + folder + " configuration file",
              "Cannot parse " + folder + " pattern configuration file"},
             {"an array", array, "Cannot parse " + array + " configuration file",
              "Cannot parse " + array + " pattern configuration file"},
             {"no JSON", text, "Cannot parse " + text + " configuration file",
              "Cannot parse " + text + " pattern configuration file"},
             {"wrong kinds", kinds, "Cannot parse " + kinds + " configuration file",
              "Cannot parse " + kinds + " pattern configuration file"},
         }) {
        SCOPED_TRACE(c.label);
        try {
            (void)FlowParser::getFlowResourceFromConfig<model::FlowDeploymentSettings>(c.path);
            // Reached when the reader returns instead of throwing; the failure is recorded without
            // leaving the loop body, so the pattern reader is still tried.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            // The handler takes any standard exception, so the text is fixed here but the
            // exception's type is not.
            EXPECT_EQ(e.what(), c.flowMessage);
        }
        try {
            (void)FlowParser::getPatternSourcePackageFromConfig(c.path);
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            EXPECT_EQ(e.what(), c.patternMessage);
        }
    }
}

}  // namespace
