// The command-line core run in process (CommandHarness) with the test binary's "test" family: usage, parsing, output
// formats, environment settings, scope and parse warnings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/CommandHarness.h"
#include "testcli/TestCommands.h"

namespace {

using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using ::testing::Not;
using Env = std::map<std::string, std::optional<std::string>>;

// Runs whole command lines through a harness in the test process and checks exit code, standard
// output and standard error. The registrar adds a "test" family beside the program's own, and the
// fixture gives it to the harness, so arguments pass through the same registry as real commands.
// The test commands print what they received as plain lines, which lets a test compare exact text.
// Refused input is expected to exit with 1 and to explain itself on standard error.
void testFamilies(ostrel::platform::cli::CommandRegistry& registry) {
    ostrel::platform::cli::registerCommandFamilies(registry);
    registry.add("test", qev::testcli::makeTestCommandGroup);
}

// GoogleTest creates a new fixture for each test, so each test has its own harness, while the runs
// inside one test share it.
class CommandLineCore : public ::testing::Test {
protected:
    // The environment maps a variable to an optional value; an empty optional stands for a
    // variable that is not set, as opposed to one set to an empty text.
    CommandRun run(const std::vector<std::string>& args, const Env& env = {}) const { return harness_.run(args, env); }

    CommandHarness harness_{testFamilies};
};

// Ends every line with a newline, the last one included: {"a", "b"} gives "a\nb\n", and an empty
// list gives an empty text.
std::string nl(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

TEST_F(CommandLineCore, GroupUsageListsVisibleChildrenSortedThenExtendedHelp) {
    CommandRun result = run({"test", "--help"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string& out = result.out;
    EXPECT_THAT(out, HasSubstr("Commands that exercise the command-line core"));
    EXPECT_THAT(out, HasSubstr("Usage: qev test <command> [options]"));
    EXPECT_THAT(out, Not(HasSubstr("hidden-command")));
    // The whole help text is searched, so the word must not occur in a description or in the
    // extended help either.
    EXPECT_THAT(out, Not(HasSubstr("empty")));
    std::vector<std::string> sorted{"content", "csv",           "fail",         "fetch",   "format", "json",
                                    "layers",  "mode",          "null-scope",   "options", "scope",  "separator",
                                    "sub",     "teardown-fail", "token-length", "warn"};
    std::size_t previous = 0;
    for (const auto& name : sorted) {
        // The newline and two blanks tie the match to the start of a listed entry, and the blank
        // after the name ends it. So "scope" cannot match inside "null-scope", nor a word in the
        // prose.
        std::size_t at = out.find("\n  " + name + " ");
        // Has to stop the test: npos is the largest value of its type and would pass the order
        // check on the next line.
        ASSERT_NE(at, std::string::npos) << name;
        // Each name must start further on than the one before it, which proves the sorted order
        // without fixing the descriptions in between.
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
    EXPECT_GT(out.find("These commands exist only in the test binary."), previous);
    EXPECT_THAT(run({"--help"}).out, HasSubstr("  test "));
}

TEST_F(CommandLineCore, CommandUsageShowsOptionsMainParameterAndExtendedHelp) {
    CommandRun result = run({"test", "options", "--help"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Prints the parsed options"));
    // The parameter name appears twice because the command takes exactly two files.
    EXPECT_THAT(result.out, HasSubstr("Usage: qev test options [options] <file> <file>"));
    EXPECT_THAT(result.out, HasSubstr("--text <value>"));
    EXPECT_THAT(result.out, HasSubstr("A required text (required)"));
    EXPECT_THAT(result.out, HasSubstr("-c, --count <value>"));
    EXPECT_THAT(result.out, HasSubstr("--scope <value>"));
    EXPECT_THAT(result.out, HasSubstr("Displays the result for the provided scope"));
    EXPECT_THAT(result.out, HasSubstr("Reduces the output to essential values only"));
    EXPECT_THAT(result.out, Not(HasSubstr("--secret-option")));
    EXPECT_GT(result.out.find("Examples:"), result.out.find("--text <value>"));
    // --help wins over every other argument, also incomplete ones.
    EXPECT_EQ(run({"test", "options", "--count", "--help"}).exitCode, 0);
}

TEST_F(CommandLineCore, UnknownCommandSuggestsTheMostSimilarName) {
    for (const auto& [args, suggestion, usage] :
         std::vector<std::tuple<std::vector<std::string>, std::string, std::string>>{
             {{"tset"}, "Did you mean \"test\"?", "Usage: qev <command>"},
             {{"test", "opitons"}, "Did you mean \"options\"?", "Usage: qev test <command>"},
             {{"test", "sub", "leef", "--json"}, "Did you mean \"leaf\"?", "Usage: qev test sub <command>"},
         }) {
        CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 1);
        // Picks the misspelt word: index 0 for {"tset"}, 1 for {"test", "opitons"} and 2 for
        // {"test", "sub", "leef", "--json"}, where the trailing flag must not be taken for the
        // command.
        EXPECT_THAT(result.err, HasSubstr("Unknown command: " + args[args.size() > 2 ? 2 : args.size() - 1]));
        EXPECT_THAT(result.err, HasSubstr(suggestion));
        // The usage shown is that of the deepest group that was still recognised, so "leef" gets
        // the usage of "test sub" and not that of the root.
        EXPECT_THAT(result.err, HasSubstr(usage));
    }
    // A name that resembles no command is still refused, but without a guess.
    CommandRun unrelated = run({"test", "zzzzzzzz"});
    EXPECT_EQ(unrelated.exitCode, 1);
    EXPECT_THAT(unrelated.err, Not(HasSubstr("Did you mean")));
    // Hidden commands are never suggested.
    EXPECT_THAT(run({"test", "hidden-comand"}).err, Not(HasSubstr("hidden-command")));
}

// Being hidden only keeps a command out of the help and the suggestions; called by its exact name
// it runs. A group called without a child is an error, not a request for help.
TEST_F(CommandLineCore, HiddenAndNestedCommandsRun) {
    EXPECT_EQ(run({"test", "hidden-command"}).out, nl({"hidden ran"}));
    EXPECT_EQ(run({"test", "sub", "leaf"}).out, nl({"leaf ran"}));
    CommandRun group = run({"test", "sub"});
    EXPECT_EQ(group.exitCode, 1);
    EXPECT_THAT(group.err, HasSubstr("Missing command"));
}

TEST_F(CommandLineCore, ParsedOptionsReachTheCommand) {
    // Covers the ways to give several values. --include splits at commas and also takes the
    // following word, giving a|b|c; --pattern splits at semicolons and adds up over repeated use,
    // giving x|y|z; --tags drops the repeated q. Such a list runs on until the next option, so
    // --scope with its single value also keeps f1 and f2 from being read as tags. The value of
    // --big does not fit into 32 bits, and TRUE and Fast come out in lower case.
    CommandRun result = run({"test",    "options", "--text",    "hello", "-c",        "0",       "--big",  "9000000000",
                             "--ratio", "1.5",     "--enabled", "TRUE",  "--force",   "--speed", "Fast",   "--include",
                             "a,b",     "c",       "--pattern", "x;y",   "--pattern", "z",       "--tags", "q",
                             "r",       "q",       "--scope",   "proj",  "f1",        "f2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              nl({"text=hello", "count=0", "big=9000000000", "ratio=1.500000", "enabled=true", "force=true",
                  "speed=fast", "include=a|b|c", "pattern=x|y|z", "tags=q|r", "files=f1|f2", "scope=proj"}));
}

TEST_F(CommandLineCore, ParserRefusalsExitOneWithMessageAndUsage) {
    // Completes a command line for "test options": the required text and both files.
    const std::vector<std::string> valid{"--text", "t", "f1", "f2"};
    // Puts the arguments under test before the valid rest, so that they are the only reason for a
    // refusal.
    auto with = [&valid](std::vector<std::string> extra) {
        std::vector<std::string> args{"test", "options"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), valid.begin(), valid.end());
        return args;
    };
    // The rows go from missing arguments to bad values, the checks of the command itself and
    // clashing flags. 3000000000 lies above 2147483647 and is refused by range, while -1 is read
    // as a value despite its dash and refused by sign. The words nan and -inf are refused although
    // common number parsers accept them. --count=5 is looked up as one option name, because this
    // command declares no separator.
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"test", "options", "f1", "f2"}, "The following option is required: --text"},
             {{"test", "options", "--text", "t"}, "Main parameters are required"},
             {{"test", "options", "--text", "t", "f1"}, "Expected 2 main parameters but found 1"},
             {{"test", "options", "--text", "t", "f1", "f2", "f3"}, "Expected 2 main parameters but found 3"},
             {{"test", "options", "f1", "f2", "--text"}, "Expected a value after parameter --text"},
             {with({"--big", "abc"}), "Parameter --big should be an integer (found abc)"},
             {with({"--count", "3000000000"}),
              "Parameter --count should be an integer between -2147483648 and 2147483647 (found 3000000000)"},
             {with({"--count", "-1"}), "Parameter --count should be positive (found -1)"},
             {with({"--ratio", "x"}), "Parameter --ratio should be a number (found x)"},
             {with({"--ratio", "nan"}), "Parameter --ratio should be a number (found nan)"},
             {with({"--ratio", "-inf"}), "Parameter --ratio should be a number (found -inf)"},
             {with({"--enabled", "yes"}), "Parameter --enabled should be true or false (found yes)"},
             {with({"--speed", "slow"}), "Invalid value for --speed parameter. Allowed values:[fast, safe]"},
             {with({"--nope"}), "Unknown option: --nope"},
             {with({"--count=5"}), "Unknown option: --count=5"},
             {{"test", "options", "--text", "boom", "f1", "f2"}, "requirement failed: boom is not accepted"},
             {{"test", "options", "--text", "", "f1", "f2"}, "--text parameter cannot be empty"},
             {{"test", "options", "--text", "t", "f1", "f 2"}, "<file> must not contain blanks: f 2"},
             {{"test", "json", "--json", "--quiet"}, "Only one option (--quiet or --json) must be specified"},
             {{"test", "csv", "--csv", "--quiet"}, "Only one option (--quiet or --csv) must be specified"},
             {{"test", "fail"}, "Main parameters are required"},
         }) {
        CommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 1) << message;
        EXPECT_THAT(result.err, HasSubstr(message));
        // Parser refusals bring the usage along, unlike a refused environment setting.
        EXPECT_THAT(result.err, HasSubstr("Usage: qev test "));
        // Nothing may reach standard output, so a caller reading the result gets no partial text.
        EXPECT_EQ(result.out, "") << message;
    }
}

// Only the first equals sign separates: --name=a=b gives the value a=b. Declaring the separator
// does not rule out the form with two words.
TEST_F(CommandLineCore, AttachedValuesOnlyWhereTheCommandDeclaresTheSeparator) {
    EXPECT_EQ(run({"test", "separator", "--name=a=b"}).out, nl({"name=a=b"}));
    EXPECT_EQ(run({"test", "separator", "--name", "abc"}).out, nl({"name=abc"}));
    // The same form fails for a command without the separator, where the whole word --text=t is
    // taken as an option name.
    EXPECT_EQ(run({"test", "options", "--text=t", "f1", "f2"}).exitCode, 1);
}

TEST_F(CommandLineCore, OutputFormatFromFlagThenQevOutputThenVerbose) {
    const std::string json = "{\"name\":\"sample\",\"count\":2,\"items\":[\"a\",\"b\"]}";
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> qevOutput;
        std::string expected;  // "json" for the JSON object
    };
    // The flag wins, so "xml" in the variable does no harm next to --json. A format the command
    // does not offer falls back to verbose: the csv command given "json" prints its table. That
    // table is 10 characters wide: 5 for "alpha", 1 blank and 4 for "size", with cells padded to
    // the right.
    for (const auto& c : std::vector<Case>{
             {{"test", "json"}, std::nullopt, nl({"Name: sample"})},
             {{"test", "json"}, "", nl({"Name: sample"})},
             {{"test", "json", "--quiet"}, std::nullopt, nl({"sample"})},
             {{"test", "json", "--json"}, std::nullopt, "json"},
             {{"test", "json"}, "JSON", "json"},
             {{"test", "json"}, "quiet", nl({"sample"})},
             {{"test", "json", "--quiet"}, "json", nl({"sample"})},
             {{"test", "json", "--json"}, "xml", "json"},
             {{"test", "csv"}, std::nullopt, nl({"name  size", "----------", "alpha 1   ", "beta  2   "})},
             {{"test", "csv", "--csv"}, std::nullopt, nl({"name,size", "alpha,1", "beta,2"})},
             {{"test", "csv"}, "csv", nl({"name,size", "alpha,1", "beta,2"})},
             {{"test", "csv"}, "json", nl({"name  size", "----------", "alpha 1   ", "beta  2   "})},
             {{"test", "csv", "--quiet"}, std::nullopt, nl({"alpha", "beta"})},
             {{"test", "null-scope", "--quiet"}, std::nullopt, ""},
         }) {
        CommandRun result = run(c.args, {{"QEV_OUTPUT", c.qevOutput}});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The word "json" is a marker, not an output. The texts are parsed before comparing, so
        // key order and white space do not matter.
        if (c.expected == "json") {
            EXPECT_EQ(boost::json::parse(result.out), boost::json::parse(json)) << result.out;
            // Parsing hides the layout, so the start is checked separately: a brace, a line break
            // and an indent of four blanks. Searching backwards from position 0 can only match at
            // the very beginning.
            EXPECT_EQ(result.out.rfind("{\n    \"", 0), 0u) << result.out;
        } else {
            EXPECT_EQ(result.out, c.expected);
        }
    }
}

// Human-readable output is off when the content itself goes to standard output, as with --stdout.
// For the format command, quiet turns it off as well, whether it comes from the flag or from the
// variable; the content command keeps it on under --quiet.
TEST_F(CommandLineCore, HumanOutputFollowsFormatAndStdoutContent) {
    for (const auto& [args, qevOutput, expected] :
         std::vector<std::tuple<std::vector<std::string>, std::optional<std::string>, std::string>>{
             {{"test", "content"}, std::nullopt, "human=true format=verbose"},
             {{"test", "content", "--stdout"}, std::nullopt, "human=false format=verbose"},
             {{"test", "content", "--quiet"}, std::nullopt, "human=true format=quiet"},
             {{"test", "format", "--quiet"}, std::nullopt, "human=false format=quiet"},
             {{"test", "format"}, "quiet", "human=false format=quiet"},
             {{"test", "format"}, std::nullopt, "human=true format=verbose"},
         }) {
        CommandRun result = run(args, {{"QEV_OUTPUT", qevOutput}});
        EXPECT_EQ(result.out, nl({expected})) << result.err;
    }
}

// Unset, empty and blank values are accepted like the four words. The command's output stays the
// same at each level, so logging adds nothing to standard output.
TEST_F(CommandLineCore, QevVerboseAcceptsFourWordsInAnyLetterCase) {
    for (const auto& value : std::vector<std::optional<std::string>>{std::nullopt, "", "   ", "off", "headers", "body",
                                                                     "startup", "OFF", "Headers", "BODY", "StartUp"}) {
        CommandRun result = run({"test", "hidden-command"}, {{"QEV_VERBOSE", value}});
        EXPECT_EQ(result.exitCode, 0) << value.value_or("(unset)") << result.err;
        EXPECT_EQ(result.out, nl({"hidden ran"}));
    }
}

// A refused environment setting is a command-line error (exit 1), told without usage; the value shows escaped and
// cut like any echoed input.
TEST_F(CommandLineCore, RefusedEnvironmentSettingsAreCommandLineErrors) {
    const std::string verbose = "QEV_VERBOSE accepts values headers, body, startup, off but ";
    const std::string output = "QEV_OUTPUT accepts values json, quiet, verbose, csv but ";
    struct Case {
        std::string variable;
        std::string value;
        std::string message;
    };
    // " body" is refused because values are not trimmed. The escape byte shows as the four
    // characters \x1b and the line break as \n, so raw control characters do not reach the
    // terminal. Of the 300 letters, 200 are kept and followed by three dots. "XML" keeps its
    // letter case in the message.
    for (const auto& c : std::vector<Case>{
             {"QEV_VERBOSE", " body", verbose + "\" body\" was given"},
             {"QEV_VERBOSE", "debug", verbose + "\"debug\" was given"},
             {"QEV_VERBOSE", "\x1b[31mred", verbose + "\"\\x1b[31mred\" was given"},
             {"QEV_OUTPUT", "xml", output + "\"xml\" was given"},
             {"QEV_OUTPUT", "XML", output + "\"XML\" was given"},
             {"QEV_OUTPUT", "js\non", output + "\"js\\non\" was given"},
             {"QEV_OUTPUT", std::string(300, 'x'), output + "\"" + std::string(200, 'x') + "...\" was given"},
         }) {
        // The json command gets no format flag here, so QEV_OUTPUT really decides; with --json a
        // wrong value would go unnoticed.
        CommandRun result = run({"test", "json"}, {{c.variable, c.value}});
        EXPECT_EQ(result.exitCode, 1) << c.variable << "=" << c.value;
        EXPECT_THAT(result.err, HasSubstr("ERROR: " + c.message)) << result.err;
        EXPECT_THAT(result.err, Not(HasSubstr("Usage:")));
        EXPECT_EQ(result.out, "");
    }
}

// A scoped command without the option has no scope at all. A null-scoped one carries the text
// "null", which the effective scope turns into none.
TEST_F(CommandLineCore, ScopeOfScopedAndNullScopedCommands) {
    EXPECT_EQ(run({"test", "scope"}).out, nl({"scope=(none)"}));
    EXPECT_EQ(run({"test", "scope", "--scope", "project-1"}).out, nl({"scope=project-1"}));
    EXPECT_EQ(run({"test", "null-scope"}).out, nl({"scope=null effective=(none)"}));
}

TEST_F(CommandLineCore, ParseWarningsPrintAfterTheFormatIsKnown) {
    // The warning arises while parsing, before it is known whether output is quiet, so it has to
    // be held back until then.
    CommandRun verbose = run({"test", "warn", "--codec", "x"});
    EXPECT_EQ(verbose.exitCode, 0);
    EXPECT_THAT(verbose.out, HasSubstr("Codec x is deprecated"));
    // Warning and result share standard output here, and the warning has to come before the
    // command's own "done".
    EXPECT_LT(verbose.out.find("Codec x is deprecated"), verbose.out.find("done"));
    CommandRun quiet = run({"test", "warn", "--codec", "x", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    // Under --quiet the same warning is dropped, and so is the "done" line.
    EXPECT_EQ(quiet.out, "");
}

}  // namespace
