/*
 * Builds the pipeline group's children as a map from the word typed on the command line to a newly
 * constructed object. Six entries are commands that act directly, and five are nested groups. The
 * map holds every child through a unique_ptr, so whoever receives the returned map owns them all,
 * and a second call would produce an independent set.
 */
#include "platform/cli/commands/pipeline/PipelineCommandGroup.h"

#include "platform/cli/commands/pipeline/Create.h"
#include "platform/cli/commands/pipeline/Delete.h"
#include "platform/cli/commands/pipeline/List.h"
#include "platform/cli/commands/pipeline/Move.h"
#include "platform/cli/commands/pipeline/Show.h"
#include "platform/cli/commands/pipeline/Update.h"
#include "platform/cli/commands/pipeline/environment/PipelineEnvironmentCommandGroup.h"
#include "platform/cli/commands/pipeline/profile/PipelineProfileCommandGroup.h"
#include "platform/cli/commands/pipeline/snapshot/SnapshotCommandGroup.h"
#include "platform/cli/commands/pipeline/template/PipelineTemplateCommandGroup.h"
#include "platform/cli/commands/pipeline/version/PipelineVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline {

// The key is the exact word that selects the child, and assigning to a key that is already present
// would replace the earlier child without any error, so each name must stay unique.
CommandMap PipelineCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    children["update"] = std::make_unique<Update>();
    children["delete"] = std::make_unique<Delete>();
    children["move"] = std::make_unique<Move>();
    children["template"] = std::make_unique<templates::PipelineTemplateCommandGroup>();
    children["environment"] = std::make_unique<environment::PipelineEnvironmentCommandGroup>();
    children["profile"] = std::make_unique<profile::PipelineProfileCommandGroup>();
    children["snapshot"] = std::make_unique<snapshot::SnapshotCommandGroup>();
    children["version"] = std::make_unique<version::PipelineVersionCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::pipeline
