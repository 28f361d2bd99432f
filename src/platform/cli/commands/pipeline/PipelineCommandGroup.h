/*
 * Defines the pipeline group as a table handed to TableGroup: each row pairs a subcommand name
 * with the child instantiation for the class behind it. The class adds no state or behaviour of
 * its own, so adding a subcommand here means including its header and adding a row. Nested groups
 * are listed in the same way as plain commands.
 */
#pragma once

#include "platform/cli/commands/TableGroup.h"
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

// "pipeline": pipelines, their templates and versions on the version-2 pipeline service.
class PipelineCommandGroup final : public TableGroup {
public:
    // Names must be unique within the table. The class behind "template" sits in a namespace
    // called templates because template is a C++ keyword and cannot name a namespace, while the
    // other nested groups use their own word.
    PipelineCommandGroup()
        : TableGroup("Manages pipelines, templates and versions",
                     {{"create", child<Create>},
                      {"list", child<List>},
                      {"show", child<Show>},
                      {"update", child<Update>},
                      {"delete", child<Delete>},
                      {"move", child<Move>},
                      {"template", child<templates::PipelineTemplateCommandGroup>},
                      {"environment", child<environment::PipelineEnvironmentCommandGroup>},
                      {"profile", child<profile::PipelineProfileCommandGroup>},
                      {"snapshot", child<snapshot::SnapshotCommandGroup>},
                      {"version", child<version::PipelineVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline
