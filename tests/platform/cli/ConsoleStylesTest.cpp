// Styles on the console in process: colours and bold only on a stream that is a terminal, never with NO_COLOR or
// TERM=dumb; texts for standard error follow the rule of standard error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"

namespace console_styles_test {

namespace {

using namespace ostrel::platform::cli;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// The adjacent raw literals are joined into one JSON text; a comma at the end of a piece belongs
// to the JSON, so pieces cannot be reordered freely.
const char* const kDefinition =
    R"({"name":"Styles","summary":"s","description":"d","layers":[{"id":"objs","name":"O","summary":"s",)"
    R"("description":"d","layerType":"objectstore","volume":{"volumeType":"durable"},)"
    R"("partitioning":{"scheme":"generic"}}]})";

// Looks for the escape character alone, which starts the colour and bold sequences, so a test need
// not know which style might have slipped through.
bool hasEscape(const std::string& text) {
    return text.find('\x1b') != std::string::npos;
}

class ConsoleStyles : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the create command runs, and it stays set for the later runs of the
        // harness, so that they list the catalog that was created here.
        harness_.env("OSTREL_LOCAL_FOLDER", harness_.home().path().string() + "/catalogs");
        const auto definition = harness_.home().write("catalog.json", kDefinition);
        const CommandRun created =
            harness_.run({"local", "catalog", "create", "cat1", "Styles", "--config", definition.string()});
        // A fatal assertion in SetUp keeps the test body from running, so a failed create is
        // reported once and not as missing output in the tests.
        ASSERT_EQ(created.exitCode, 0) << created.err;
    }

    CommandHarness harness_{registerCommandFamilies};
};

TEST_F(ConsoleStyles, ListingIsColouredOnATerminalOnly) {
    const std::string hint = " to display more information about a catalog\n";
    const CommandRun terminal = harness_.run({"local", "catalog", "list"});
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    // The fixed part of the ZRI is grey (90) up to a reset, and the id follows plain. The command
    // in the hint is bold (1) and closed by 22, which ends only the bold.
    EXPECT_EQ(terminal.out,
              "\x1b[90mzri:local:data:::\x1b[0mcat1\n\nUse \x1b[1mqev local catalog show <catalog ZRI>\x1b[22m" + hint);

    // The same text as above without its sequences: dropping styles must not change a word or a
    // line break.
    const std::string plain = "zri:local:data:::cat1\n\nUse qev local catalog show <catalog ZRI>" + hint;
    const std::map<std::string, std::map<std::string, std::optional<std::string>>> plainCases{
        {"NO_COLOR=1", {{"NO_COLOR", "1"}}},
        {"NO_COLOR=yes", {{"NO_COLOR", "yes"}}},
        {"TERM=dumb", {{"TERM", "dumb"}}},
    };
    // The variables are given to this one run only, so the cases do not influence each other.
    for (const auto& [name, env] : plainCases) {
        const CommandRun run = harness_.run({"local", "catalog", "list"}, env);
        EXPECT_EQ(run.out, plain) << name;
    }
    // An empty NO_COLOR is no request.
    EXPECT_EQ(harness_.run({"local", "catalog", "list"}, {{"NO_COLOR", ""}, {"TERM", "xterm"}}).out, terminal.out);

    // Switches standard output for all later runs of this harness, so the checks on a terminal
    // have to come before it.
    harness_.terminal(false);
    const CommandRun piped = harness_.run({"local", "catalog", "list"});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, plain);
}

TEST_F(ConsoleStyles, UsageOnStandardOutputLosesItsStylesInAPipe) {
    const CommandRun terminal = harness_.run({"local", "catalog", "delete", "--help"});
    // Bold and blue are opened by two sequences and closed together by one reset.
    EXPECT_THAT(terminal.out, HasSubstr("\x1b[1m\x1b[94mNOTE: \x1b[0mA catalog cannot be deleted"));
    harness_.terminal(false);
    const CommandRun piped = harness_.run({"local", "catalog", "delete", "--help"});
    EXPECT_THAT(piped.out, HasSubstr("\nNOTE: A catalog cannot be deleted"));
    EXPECT_FALSE(hasEscape(piped.out)) << piped.out;
}

TEST_F(ConsoleStyles, StandardErrorFollowsItsOwnTerminalFlag) {
    const std::vector<std::string> missing{"local", "catalog", "show", "zri:local:data:::missing"};
    // Standard output a terminal, standard error a file: the resource name in the message comes without colour.
    const CommandRun toFile = harness_.run(missing);
    // The command has to fail here, because the test needs a message on standard error.
    EXPECT_NE(toFile.exitCode, 0);
    EXPECT_THAT(toFile.err, HasSubstr("zri:local:data:::missing"));
    EXPECT_FALSE(hasEscape(toFile.err)) << toFile.err;

    // The second argument stands for standard error; the calls with one argument set standard
    // output.
    harness_.terminal(true, true);
    const CommandRun toTerminal = harness_.run(missing);
    // Styles may change the text only, not the exit code.
    EXPECT_EQ(toTerminal.exitCode, toFile.exitCode);
    EXPECT_THAT(toTerminal.err, HasSubstr("\x1b[90mzri:local:data:::\x1b[0mmissing"));
    EXPECT_FALSE(hasEscape(harness_.run(missing, {{"NO_COLOR", "1"}}).err));

    // Standard output piped, standard error a terminal: the prefix is coloured there.
    harness_.terminal(false, true);
    // An unknown option is refused with an error text even though standard output is piped, which
    // separates the two flags.
    const CommandRun refused = harness_.run({"local", "catalog", "list", "--no-such-option"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("\x1b[31mERROR: \x1b[0m"));
    EXPECT_FALSE(hasEscape(harness_.run({"local", "catalog", "list", "--no-such-option"}, {{"TERM", "dumb"}}).err));
}

// A console that refused virtual-terminal processing would show the sequences as text: it gets none.
TEST_F(ConsoleStyles, ATerminalThatDrawsNoStylesGetsNone) {
    // Both streams are terminals here, so the absence of styles can come only from the console
    // that does not draw them.
    harness_.terminal(true, true).stylesDrawn(false);
    const CommandRun listed = harness_.run({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // Checks that the listing has its text, since an empty output would pass the check for escapes
    // as well.
    EXPECT_THAT(listed.out, HasSubstr("zri:local:data:::cat1"));
    EXPECT_FALSE(hasEscape(listed.out)) << listed.out;
    const CommandRun refused = harness_.run({"local", "catalog", "list", "--no-such-option"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("ERROR: "));
    EXPECT_FALSE(hasEscape(refused.err)) << refused.err;
}

}  // namespace

}  // namespace console_styles_test
