// The help of the pipeline and flow commands whose texts come from declarations they share: the extended help of the
// listings with a filter, the --force flag of the deletes, the schedule and unit options, the children of the small
// groups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"

namespace {

using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;

// One row is run on its own. The words in command are passed as arguments before --help, and text
// must occur in the output as one unbroken piece. A command may have several rows, as "pipeline
// template create" has for --supervisor-units and --workers, so a long help can be checked in
// separate places without quoting all of it.
struct HelpText {
    std::vector<std::string> command;
    std::string text;  // a part of its help, exactly
};

// The table is a function-local static, so it is built on the first call and each caller gets a
// reference to the same rows.
const std::vector<HelpText>& helpTexts() {
    // Spaces before a line break are part of the expected text, and the commands differ in them:
    // "flow pipeline profile list" has "name field\nExample" while "pipeline profile list" has
    // "name field \nExample". Tidying such spaces here breaks the match, and giving the two
    // commands one common text breaks one of the rows.
    static const std::vector<HelpText> texts = {
        {{"flow", "list"},
         "Gets a list of available flows \n[filter] is an optional case-sensitive argument that allows to display "
         "only flows with a matching name or ZRI field \nExample: qev flow list my-flow\n"},
        {{"flow", "pipeline", "environment", "list"},
         "Displays list of available runtime environments \n[filter] is an optional none-sensitive argument that "
         "allows to display only runtime environments with a matching ID, name or description field \nExample: qev "
         "flow pipeline environment list stream\n"},
        {{"flow", "pipeline", "profile", "list"},
         "for executing a flow pipeline \n\n[filter] is an optional case-sensitive argument that allows to display "
         "only resource profiles with a matching ID or name field\nExample: qev flow pipeline profile \"Memory "
         "Intensive\"\n"},
        {{"flow", "pipeline", "template", "version", "list"},
         "Displays list of available pipeline template versions \n[filter] is an optional case-sensitive argument "
         "that allows to display only pipeline template version with a matching versionId, runtimeEnvironment or "
         "versionNote fields\nExample: qev flow pipeline template version list stream\n"},
        {{"pipeline", "profile", "list"},
         "for executing a pipeline \n\n[filter] is an optional case-sensitive argument that allows to display only "
         "resource profiles with a matching ID or name field \nExample: qev pipeline profile \"Memory Intensive\"\n"},
        {{"pipeline", "template", "list"},
         "Displays list of available pipeline templates \n[filter] is an optional case-sensitive argument that allows "
         "to display only pipeline templates with a matching name or description field \nExample: qev pipeline "
         "template list my-template\n"},
        {{"pipeline", "delete"},
         "  --force                  If set - cancels and deactivates pipeline before deleting\n"
         "  --help "},
        {{"pipeline", "version", "delete"},
         "  --force                  Cancels and deactivates pipeline before deleting\n"},
        {{"flow", "pipeline", "template", "delete"},
         "  --force                  If set to true and all PipelineVersions referencing any of the "
         "PipelineTemplateVersions are in the state \"READY\", then the PipelineTemplate will be deleted\n"},
        {{"flow", "pipeline", "version", "scheduler", "set"},
         "check that there are changes in the catalog before running on the cron schedule. It's only\n"
         "                             applicable for the time-based schedule, i.e. when parameter --schedule is "
         "'time:cron-expression'\n"
         "  --profile "},
        {{"flow", "pipeline", "version", "scheduler", "set"}, "or 'none' to run immediately (required)\n"},
        {{"pipeline", "template", "create"},
         "  --supervisor-units <value>                         Size of a supervisor node in units described in service "
         "documentation (1-15)\n"},
        {{"pipeline", "template", "create"},
         "  --workers <value>                                  Default number of workers\n"},
        {{"pipeline", "snapshot"},
         "Commands:\n  list    Gets a list of snapshots for a specific pipeline\n"
         "  show    Shows the details of the snapshot\n"},
        {{"pipeline", "version", "log", "level"}, "Manages logging levels\n\nUsage: qev pipeline version log level "},
        {{"flow", "pipeline", "version", "job"}, "Displays flow pipeline versions jobs\n"},
    };
    return texts;
}

// Runs the rows one after another through a single harness. The checks are EXPECT and not ASSERT,
// so a row that fails does not hide the results of the rows after it.
TEST(SharedHelpTexts, EachCommandShowsItsOwnWords) {
    // The harness is given the function that registers the command families, so the help comes
    // from the commands' real declarations and not from a table made for the test.
    CommandHarness harness(ostrel::platform::cli::registerCommandFamilies);
    for (const auto& help : helpTexts()) {
        // The row is const, so the arguments are built in a copy.
        std::vector<std::string> args = help.command;
        args.emplace_back("--help");
        const CommandRun run = harness.run(args);
        // The message names the first two arguments. Since --help has been appended, at(1) exists
        // even for a command of one word.
        EXPECT_EQ(run.exitCode, 0) << args.front() << " " << args.at(1) << ": " << run.err;
        // HasSubstr compares literally, so the brackets, parentheses and dots in the texts need no
        // escaping. The whole help is printed on a failure because the matcher alone would not
        // show which command or line differs.
        EXPECT_THAT(run.out, HasSubstr(help.text)) << run.out;
    }
}

}  // namespace
