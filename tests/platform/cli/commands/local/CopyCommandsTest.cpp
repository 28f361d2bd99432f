// The copy create and update commands in process: help texts, client modes, and what the options hand to the copy
// command (defaults, the --minimum-version default, lists, filters, quiet output, the local folder).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/runtime/Runtime.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/local/catalog/copy/Create.h"
#include "platform/cli/commands/local/catalog/copy/Update.h"
#include "platform/data/local/dataservice/tools/copy/CopyInitAndPull.h"
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"
#include "support/CommandHarness.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli;
using commands::local::catalog::copy::Create;
using commands::local::catalog::copy::Update;
using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
namespace tools = ostrel::platform::data::local::dataservice::tools;

// Builds the copy command that a create would use without starting a copy, so the tests can read
// each option back through its getters. The tests of help texts and refused options go through
// harness_.run instead, which takes the whole path from the command line to the exit code.
class CopyCommandsInProcess : public ::testing::Test {
protected:
    CopyCommandsInProcess() {
        // The copy tool creates its default local directory under the process's home: a folder of the tests.
        qev::test::processHome();
        harness_.platform();  // signs the runs in
    }

    // The copy command a create with these arguments hands its options to.
    std::unique_ptr<tools::copy::CopyInitAndPull> setUp(const std::vector<std::string>& args) {
        // Kept in the fixture because a test may ask the create itself afterwards, as
        // DefaultsOfACreate does for the client mode. A further setUp call replaces both create_
        // and context_.
        create_ = std::make_unique<Create>();
        CommandOptions options;
        // init has to come before parse: it ties the options to this Create, and parse then fills
        // in the values that the two setup calls below read.
        create_->init(options);
        options.parse(args);
        // The context is taken on each call, so a variable set with harness_.env counts only if it
        // is set before setUp. As a member it stays alive while the test reads the returned
        // command.
        context_ = harness_.context();
        // The ZRI is fixed here and does not come from args, so the default ID "cat" that the
        // tests expect stems from this line.
        auto command = std::make_unique<tools::copy::CopyInitAndPull>(
            ostrel::zri::ZRI::fromString("zri:ostrel:data::org:cat"), runtime_);
        create_->configurePull(*command);
        create_->setupInitCommand(*command, *context_);
        return command;
    }

    CommandHarness harness_{registerCommandFamilies};
    std::unique_ptr<Create> create_;
    std::unique_ptr<ExecutionContext> context_;
    // A member, so it outlives the commands, which are locals of the test bodies and are destroyed
    // before the fixture.
    base::runtime::Runtime runtime_{base::runtime::RuntimeOptions{"copy-command-test", nullptr, 1}};
};

TEST_F(CopyCommandsInProcess, DefaultsOfACreate) {
    auto command = setUp({"zri:ostrel:data::org:cat"});
    EXPECT_EQ(command->id(), "cat");
    EXPECT_EQ(command->messageCount(), 1000);
    EXPECT_EQ(command->timeWindow(), 60);
    // An absent option stays nullopt, which keeps "not given" apart from a real version number.
    EXPECT_EQ(command->toVersion(), std::nullopt);
    EXPECT_EQ(command->minimumVersion(), std::nullopt);
    EXPECT_EQ(command->sinceTime(), 0);
    EXPECT_FALSE(command->force());
    EXPECT_FALSE(command->copySchemaBundles());
    // Without --include there is no set at all, while the excluded layers without --exclude are an
    // empty set; the two defaults differ on purpose of the check.
    EXPECT_EQ(command->includedLayers(), std::nullopt);
    EXPECT_TRUE(command->excludedLayers().empty());
    EXPECT_TRUE(command->filters().empty());
    EXPECT_TRUE(command->settings().has_value());
    // The cast of a pointer gives null for a console of another type, so null here means that
    // output is not quiet.
    EXPECT_EQ(dynamic_cast<tools::utils::QuietConsole*>(&command->console()), nullptr);
    EXPECT_EQ(create_->getClientConfigurationMode(), ClientConfigurationMode::PERFORMANCE);
}

TEST_F(CopyCommandsInProcess, OptionsReachTheCopyCommand) {
    // Lists come in two forms here: several arguments after one option, and commas inside one
    // argument.
    auto command = setUp({"zri:ostrel:data::org:cat", "--id", "copy1", "--version", "12", "--index-since", "5",
                          "--force", "--copy-schemas", "--stream-limit", "7", "--stream-timeout", "9", "--include",
                          "a,b", "b", "--exclude", "[stream]", "--filter", "a=regex:x", "a=list:y,z", "c=list:p1,,p2,"});
    EXPECT_EQ(command->id(), "copy1");
    EXPECT_EQ(command->toVersion(), 12);
    EXPECT_EQ(command->minimumVersion(), 12);  // --version is the default minimum version
    EXPECT_EQ(command->sinceTime(), 5);
    EXPECT_TRUE(command->force());
    EXPECT_TRUE(command->copySchemaBundles());
    EXPECT_EQ(command->messageCount(), 7);
    EXPECT_EQ(command->timeWindow(), 9);
    // "a,b" is split at the comma and joined with the separate "b"; the repeated b counts once,
    // which leaves a and b.
    EXPECT_EQ(command->includedLayers(), (tools::copy::LayerTexts{"a", "b"}));
    EXPECT_EQ(command->excludedLayers(), (tools::copy::LayerTexts{"[stream]"}));
    const auto filters = command->filters();
    // Three --filter arguments name only two layers: the regex and the list for a are merged under
    // one key, and c has its own. The size has to be right before at() is used below.
    ASSERT_EQ(filters.size(), 2u);
    // The values of one layer text become one OR filter, in the order given; commas stay inside a value.
    EXPECT_EQ(filters.at("a")->kindName(), "NonEnumerableOrFilter");
    EXPECT_THAT(filters.at("a")->toString(), HasSubstr("RegexFilter(x)"));
    // A layer with a single filter argument keeps its plain filter and gets no OR filter around
    // it, even though the value p1,,p2, holds commas.
    EXPECT_EQ(filters.at("c")->kindName(), "ListFilter");
}

TEST_F(CopyCommandsInProcess, AnExplicitMinimumVersionWins) {
    // The two numbers differ and --version comes last, so a default taken from --version would
    // show up as 12 instead of 10.
    auto command = setUp({"zri:ostrel:data::org:cat", "--minimum-version", "10", "--version", "12"});
    EXPECT_EQ(command->minimumVersion(), 10);
    EXPECT_EQ(command->toVersion(), 12);
}

TEST_F(CopyCommandsInProcess, QuietAndTheLocalFolderComeFromTheRun) {
    qev::test::TempDir folder;
    // Both variables are set before setUp, because the context that carries them is made there.
    harness_.env("OSTREL_LOCAL_FOLDER", folder.path().string());
    harness_.env("QEV_OUTPUT", "quiet");
    auto command = setUp({"zri:ostrel:data::org:cat"});
    // The folder from the environment is used as it is, with no subfolder added.
    EXPECT_EQ(command->localDirectory(), folder.path().string());
    EXPECT_NE(dynamic_cast<tools::utils::QuietConsole*>(&command->console()), nullptr);
    // The variable is cleared again so that the second quiet console can come only from the
    // --quiet flag.
    harness_.env("QEV_OUTPUT", std::nullopt);
    auto flagged = setUp({"zri:ostrel:data::org:cat", "--quiet"});
    EXPECT_NE(dynamic_cast<tools::utils::QuietConsole*>(&flagged->console()), nullptr);
}

TEST_F(CopyCommandsInProcess, ClientModes) {
    // No copy command is needed for the mode: it follows from the parsed options alone. Without
    // --configuration-only a create reports PERFORMANCE, as DefaultsOfACreate checks.
    Create create;
    CommandOptions options;
    create.init(options);
    options.parse({"zri:ostrel:data::org:cat", "--configuration-only"});
    EXPECT_EQ(create.getClientConfigurationMode(), ClientConfigurationMode::FAST_WARM_UP);
    // An update that has parsed no options already answers with its default mode.
    EXPECT_EQ(Update().getClientConfigurationMode(), ClientConfigurationMode::PERFORMANCE);
}

TEST_F(CopyCommandsInProcess, HelpTexts) {
    const CommandRun create = harness_.run({"local", "catalog", "copy", "create", "--help"});
    EXPECT_EQ(create.exitCode, 0);
    // Each text is looked up on its own, so a change of layout between the options does not fail
    // the test, but a change within one of these texts does.
    for (const char* text :
         {"Creates a local copy of a catalog", "If the local copy already exists, this is a no operation",
          "<catalog ZRI>", "Local catalog ID. By default the remote catalog's ID is used",
          "[layer-type:partitioning-scheme] Ex: [versioned:ostreltile]", "objectstore-layer=glob:root/**/*.csv",
          "By default is the value of --version", "The maximum number of partitions to be downloaded for stream layers",
          "Timeout in seconds for the copy of stream partitions"}) {
        EXPECT_THAT(create.out, HasSubstr(text));
    }
    const CommandRun update = harness_.run({"local", "catalog", "copy", "update", "--help"});
    EXPECT_THAT(update.out, HasSubstr("Synchronizes a local catalog with the original source"));
    EXPECT_THAT(update.out, HasSubstr("<local catalog ID or local catalog ZRI>"));
    EXPECT_THAT(update.out, HasSubstr("Updates the catalog configuration only. Does not pull any new data"));
    // Filters belong to create only; an update must not offer them.
    EXPECT_THAT(update.out, ::testing::Not(HasSubstr("--filter")));
}

TEST_F(CopyCommandsInProcess, RefusedOptionsStopTheCommandBeforeAnyCopy) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        // Left empty where only the exit code is checked.
        std::string message;
    };
    // The table expects exit code 1 for a missing argument or a --version that is no number, and 3
    // for values that parse as text but are refused later, such as a malformed ZRI or a filter
    // without a layer. The update case passes a well-formed ZRI that names no local catalog.
    const std::vector<Case> cases = {
        {{"create"}, 1, "<catalog ZRI>"},
        {{"create", "zri:ostrel:data::org:cat", "--version", "x"}, 1, "--version"},
        {{"create", "not-a-zri"}, 3, ""},
        {{"create", "zri:ostrel:data::org:cat", "--filter", "=list:x"},
         3,
         "Cannot extract layer and filter configuration from argument [=list:x]"},
        {{"create", "zri:ostrel:data::org:cat", "--filter", "l=bounding-box:1,0,1,0:nds"}, 3, ""},
        {{"update", "zri:ostrel:data::org:cat"}, 3, "requirement failed: zri:ostrel:data::org:cat is not a local catalog"},
    };
    for (const auto& c : cases) {
        // Each case starts from the same three words, so {"create"} runs as "local catalog copy
        // create".
        std::vector<std::string> args{"local", "catalog", "copy"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandRun run = harness_.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << run.out << run.err;
        if (!c.message.empty()) {
            // Both streams are joined, so the check does not depend on which of them carries the
            // message.
            EXPECT_THAT(run.err + run.out, HasSubstr(c.message)) << c.args.back();
        }
        // Checked for every case: a refused command must not report a created copy.
        EXPECT_THAT(run.out, ::testing::Not(HasSubstr("created")));
    }
}

}  // namespace
