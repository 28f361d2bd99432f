/*
 * Builds the map from each subcommand word to a newly made command or nested group. The map owns
 * what it holds, and since a call makes new objects, two calls share no command state.
 */
#include "platform/cli/commands/pipeline/version/PipelineVersionCommandGroup.h"

#include "platform/cli/commands/pipeline/version/Activate.h"
#include "platform/cli/commands/pipeline/version/Copy.h"
#include "platform/cli/commands/pipeline/version/Create.h"
#include "platform/cli/commands/pipeline/version/Delete.h"
#include "platform/cli/commands/pipeline/version/List.h"
#include "platform/cli/commands/pipeline/version/Show.h"
#include "platform/cli/commands/pipeline/version/VersionOperations.h"
#include "platform/cli/commands/pipeline/version/Wait.h"
#include "platform/cli/commands/pipeline/version/job/VersionJobCommandGroup.h"
#include "platform/cli/commands/pipeline/version/log/LogCommandGroup.h"
#include "platform/cli/commands/pipeline/version/operation/OperationCommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version {

CommandMap PipelineVersionCommandGroup::createChildCommands() {
    // The words and types are the same as in the header's table, so a subcommand that is added or
    // renamed has to change in both for them to agree. Words must be unique, because assigning to
    // a word already present would replace the earlier command.
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["copy"] = std::make_unique<Copy>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["delete"] = std::make_unique<Delete>();
    children["activate"] = std::make_unique<Activate>();
    children["cancel"] = std::make_unique<Cancel>();
    children["deactivate"] = std::make_unique<Deactivate>();
    children["pause"] = std::make_unique<Pause>();
    children["resume"] = std::make_unique<Resume>();
    children["upgrade"] = std::make_unique<Upgrade>();
    children["wait"] = std::make_unique<Wait>();
    // The last three entries are groups with subcommands of their own; each lives in a nested
    // namespace, hence the qualified names.
    children["job"] = std::make_unique<job::VersionJobCommandGroup>();
    children["operation"] = std::make_unique<operation::OperationCommandGroup>();
    children["log"] = std::make_unique<log::LogCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version
