// The options that several catalog, partition and stream commands declare through one function: each command's
// help text of them line for line, the checks that go with them, and the client mode that a codec decides.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/layer/PartitionOptions.h"
#include "support/CommandHarness.h"

namespace shared_options_test {

namespace {

using ostrel::platform::cli::ClientConfigurationMode;
using ostrel::platform::cli::Codec;
using ostrel::platform::cli::commands::catalog::layer::codecClientMode;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// The description of `option` in a usage text, its further lines without the column's padding; empty when absent.
std::string optionDescription(const std::string& usage, const std::string& option) {
    const std::string head = "  " + option + " ";
    std::size_t at = usage.find("\n" + head);
    if (at == std::string::npos) return "";
    ++at;
    const std::size_t gap = usage.find("  ", at + 2);
    const std::size_t column = usage.find_first_not_of(' ', gap) - at;
    std::size_t end = usage.find('\n', at);
    std::string text = usage.substr(at + column, end - at - column);
    const std::string padding(column, ' ');
    while (end != std::string::npos && usage.compare(end + 1, column, padding) == 0) {
        const std::size_t next = usage.find('\n', end + 1);
        text += "\n" + usage.substr(end + 1 + column, next - end - 1 - column);
        end = next;
    }
    return text;
}

class SharedOptions : public ::testing::Test {
protected:
    CommandRun run(const std::vector<std::string>& args) { return harness_.run(args); }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
};

TEST_F(SharedOptions, EachCommandKeepsItsOwnHelpTexts) {
    const std::string create = "Long option. ";
    const std::string off = "Long option or key word 'off'. ";
    const std::string versions = "Defines the maximum number of catalog versions to keep at a time";
    const std::string days =
        "Defines the number of days to keep versions, counting from their creation time. The minimum ttl value is 3 "
        "days";
    const std::string config = "The path to the configuration file to update catalog with";
    const auto context = [](const std::string& lineBreak) {
        return "The context where the operation will be performed on a composite layers. Only available for "
               "versioned layers." +
               lineBreak + "Available values: default, extension, super";
    };
    const auto decode = [](const std::string& lineBreak) {
        return "Determines whether the partition content is decoded and converted to JSON" + lineBreak +
               "The default value is false, which means the content is not decoded" + lineBreak +
               "Must follow the <true|false:[path/to/schema.zip]> structure";
    };
    const auto since = [](const std::string& lineBreak) {
        return "Filters the partitions for Volatile layers based on when they were last modified" + lineBreak +
               "The timestamp must match the ISO-8601 format **YYYY-MM-DDThh:mm:ss**, but only **YYYY** is mandatory";
    };
    const std::string encode =
        "Determines whether the partition content is encoded and converted to protobuf\n  The default value is "
        "false, which means the content is not encoded\n  Must follow the <true|false:[path/to/schema.zip]> structure";
    struct Case {
        std::vector<std::string> command;
        std::string option;
        std::string description;
    };
    const std::vector<std::string> partitionGet{"catalog", "layer", "partition", "get"};
    const std::vector<std::string> partitionList{"catalog", "layer", "partition", "list"};
    for (const auto& c : std::vector<Case>{
             {{"catalog", "create"}, "--config", config},
             {{"catalog", "create"}, "--auto-version-deletion", create + versions},
             {{"catalog", "create"}, "--ttl", days},
             {{"catalog", "update"}, "--config", config},
             {{"catalog", "update"}, "--auto-version-deletion", off + versions},
             {{"catalog", "update"}, "--ttl", off + days},
             {partitionGet, "--context", context("\n")},
             {partitionGet, "--decode", decode("\n")},
             {partitionGet, "--modified-since", since("\n")},
             {partitionList, "--context", context("\n  ")},
             {partitionList, "--modified-since", since("\n  ")},
             {{"catalog", "layer", "stream", "get"}, "--decode", decode("\n  ")},
             {{"catalog", "layer", "stream", "put"}, "--encode", encode},
             {{"catalog", "layer", "partition", "put"}, "--encode", encode},
         }) {
        std::vector<std::string> args = c.command;
        args.push_back("--help");
        const CommandRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(optionDescription(r.out, c.option + " <value>"), c.description) << c.command.back() << c.option;
    }
}

TEST_F(SharedOptions, TheNotificationCommandsNameBothParameters) {
    for (const std::string command : {"create", "delete", "list"}) {
        const CommandRun r = run({"catalog", "layer", "notification", command, "--help"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.out, HasSubstr("<notification catalog ZRI> <notification stream layer ID>")) << command;
    }
}

TEST_F(SharedOptions, TheChecksStayWithTheOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const std::vector<std::string> layer{"zri:ostrel-dev:data:::c1", "l1"};
    const auto on = [&layer](std::vector<std::string> command, const std::vector<std::string>& options) {
        command.insert(command.end(), layer.begin(), layer.end());
        command.insert(command.end(), options.begin(), options.end());
        return command;
    };
    for (const auto& c : std::vector<Case>{
             {{"catalog", "create", "c1", "N", "--config", "/no/such/file.json"}, "file.json"},
             {{"catalog", "update", "zri:ostrel-dev:data:::c1", "--ttl", "soon"}, "--ttl"},
             {{"catalog", "update", "zri:ostrel-dev:data:::c1", "--auto-version-deletion", "many"},
              "--auto-version-deletion"},
             {on({"catalog", "layer", "partition", "get"}, {"--decode", "maybe"}), "--decode"},
             {on({"catalog", "layer", "partition", "get"}, {"--modified-since", ""}), "--modified-since"},
             {on({"catalog", "layer", "partition", "list"}, {"--modified-since", ""}), "--modified-since"},
             {on({"catalog", "layer", "stream", "get"}, {"--decode", "maybe"}), "--decode"},
             {on({"catalog", "layer", "stream", "put"}, {"--encode", "maybe"}), "--encode"},
             {on({"catalog", "layer", "partition", "put"}, {"--encode", "maybe"}), "--encode"},
         }) {
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[2] << " " << c.named << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.named)) << c.args[2];
        EXPECT_EQ(r.out, "");
    }
}

TEST(CodecClientMode, OnlyALocalRunThatFetchesASchemaGoesOnline) {
    struct Case {
        bool local;
        std::optional<Codec> codec;
        ClientConfigurationMode mode;
    };
    for (const auto& c : std::vector<Case>{
             {false, Codec{true, std::nullopt}, ClientConfigurationMode::FAST_WARM_UP},
             {false, std::nullopt, ClientConfigurationMode::FAST_WARM_UP},
             {true, std::nullopt, ClientConfigurationMode::LOCAL_OFFLINE},
             {true, Codec{false, std::nullopt}, ClientConfigurationMode::LOCAL_OFFLINE},
             {true, Codec{true, "schema.zip"}, ClientConfigurationMode::LOCAL_OFFLINE},
             {true, Codec{true, std::nullopt}, ClientConfigurationMode::LOCAL_ONLINE},
         }) {
        EXPECT_EQ(codecClientMode(c.local, c.codec), c.mode);
        EXPECT_EQ(codecClientMode(c.local, c.codec.value_or(Codec{})), c.mode);
    }
}

}  // namespace

}  // namespace shared_options_test
