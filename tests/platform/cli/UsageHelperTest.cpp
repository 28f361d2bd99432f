/*
 * Checks the help given to someone typing commands: the distance between two words, the suggestion
 * for a mistyped name and the complete usage text of a command. The first two are tables over
 * static functions of UsageHelper. For the third, Sample declares options of several kinds and its
 * usage text is compared as a whole, so any change in spacing, order or wording of the layout
 * shows up here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/LineSeparator.h"
#include "platform/cli/Command.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/UsageHelper.h"

namespace {

using ostrel::platform::cli::UsageHelper;

TEST(UsageHelper, EditDistance) {
    struct Case {
        std::string a, b;
        std::size_t distance;
    };
    // Swapped letters cost two edits, not one: "catalgo" to "catalog" is 2. "kitten" to "sitting"
    // is 3, two replaced letters and one added.
    for (const auto& c : std::vector<Case>{{"", "", 0},
                                           {"", "abc", 3},
                                           {"catalog", "catalog", 0},
                                           {"catalgo", "catalog", 2},
                                           {"catlog", "catalog", 1},
                                           {"kitten", "sitting", 3},
                                           {"schema", "scheme", 1}}) {
        EXPECT_EQ(UsageHelper::editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        // The distance must not depend on which word comes first.
        EXPECT_EQ(UsageHelper::editDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(UsageHelper, SimilarCommandOnlyForLikelyTypos) {
    const std::vector<std::string> names{"api", "app", "catalog", "credentials", "local", "map", "pipeline", "project"};
    struct Case {
        std::string typed;
        std::optional<std::string> suggestion;
    };
    // "cred" is 7 edits away from "credentials" and is still suggested, so a beginning counts
    // apart from the distance. "apx" is one edit from both "api" and "app", and the earlier name
    // wins. Empty text begins every name, yet gets no suggestion.
    for (const auto& c : std::vector<Case>{
             {"catalgo", "catalog"},
             {"pipline", "pipeline"},
             {"projcet", "project"},
             {"locla", "local"},
             {"cred", "credentials"},  // the beginning of a name
             {"apx", "api"},           // ties: the first in order
             {"zzzzzz", std::nullopt},
             {"x", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(UsageHelper::findSimilarCommand(c.typed, names), c.suggestion) << c.typed;
    }
    EXPECT_EQ(UsageHelper::findSimilarCommand("abc", {}), std::nullopt);
}

}  // namespace

namespace {

using namespace ostrel::platform::cli;

class Sample : public TextCommand {
public:
    Sample() : TextCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Copies files"; }
    std::string getExtendedHelp() const override { return "More text"; }
    void declareOptions(CommandOptions& options) override {
        // The line break in the description continues in the description column, and required()
        // adds "(required)" at its end. The short name is printed first although it is declared
        // second.
        options.option({"--target", "-t"}, target_).description("Where to\ncopy to").required();
        options.flag("--all", all_).description("Everything");
        options.option("--skip", skip_).variableArity().description("Names to skip");
        // Being hidden, this option must not appear in the expected text.
        options.option("--internal", target_).hidden();
        // The arity of 2 prints the placeholder twice in the usage line but once under
        // "Arguments:".
        options.mainParameter(files_).arity(2).required().placeholder("file").description("Source and copy");
    }
    std::string executeVerbose(ExecutionContext&) override { return ""; }

private:
    std::string target_;
    bool all_ = false;
    std::vector<std::string> skip_;
    std::vector<std::string> files_;
};

TEST(UsageHelper, CommandUsageLayout) {
    Sample sample;
    const std::string nl = base::LINE_SEPARATOR;
    // Sample does not declare --credentials, --help, --profile and --quiet, yet they are listed
    // among its own, all sorted by long name. The longest entry, "--credentials <value>" with 21
    // characters, sets the column: 2 before it and 4 after it put descriptions at 27.
    EXPECT_EQ(sample.usage("qev sample"),
              "Copies files" + nl + nl + "Usage: qev sample [options] <file> <file>" + nl + nl + "Arguments:" + nl +
                  "  <file>    Source and copy" + nl + nl + "Options:" + nl + "  --all                    Everything" +
                  nl + "  --credentials <value>    Uses the credentials of the given file" + nl +
                  "  --help                   Displays the usage of the command" + nl +
                  "  --profile <value>        Uses the named profile of the configuration file" + nl +
                  "  --quiet                  Reduces the output to essential values only" + nl +
                  "  --skip <value>...        Names to skip" + nl + "  -t, --target <value>     Where to" + nl +
                  "                           copy to (required)" + nl + nl + "More text" + nl);
}

}  // namespace
