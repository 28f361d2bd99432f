/*
 * Defines the "pipeline version" group entirely through the table it passes to its base class,
 * adding no state of its own. Each row of the table pairs the word for a subcommand with the child
 * instantiated for the type that handles it. The headers of those types are included here because
 * the inline constructor names them all.
 */
#pragma once

#include "platform/cli/commands/TableGroup.h"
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

// "pipeline version": the versions of a pipeline.
class PipelineVersionCommandGroup final : public TableGroup {
public:
    // A new subcommand needs a row here with its word and its type. The job, operation and log
    // rows name further groups instead of single commands, so their words are followed by another
    // subcommand. The word in a row is independent of the class name: "job" leads to
    // VersionJobCommandGroup.
    PipelineVersionCommandGroup()
        : TableGroup("Manages pipeline versions", {{"create", child<Create>},
                                                   {"copy", child<Copy>},
                                                   {"list", child<List>},
                                                   {"show", child<Show>},
                                                   {"delete", child<Delete>},
                                                   {"activate", child<Activate>},
                                                   {"cancel", child<Cancel>},
                                                   {"deactivate", child<Deactivate>},
                                                   {"pause", child<Pause>},
                                                   {"resume", child<Resume>},
                                                   {"upgrade", child<Upgrade>},
                                                   {"wait", child<Wait>},
                                                   {"job", child<job::VersionJobCommandGroup>},
                                                   {"operation", child<operation::OperationCommandGroup>},
                                                   {"log", child<log::LogCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
