/*
 * Fills the job group with its two subcommands: a newly built map ties the word "list" to a List
 * command and "show" to a Show command.
 */
#include "platform/cli/commands/pipeline/version/job/VersionJobCommandGroup.h"

#include "platform/cli/commands/pipeline/version/job/List.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

CommandMap VersionJobCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
