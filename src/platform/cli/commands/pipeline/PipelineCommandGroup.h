#pragma once

#include "platform/cli/commands/FixedGroup.h"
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
class PipelineCommandGroup final : public FixedGroup {
public:
    PipelineCommandGroup()
        : FixedGroup("Manages pipelines, templates and versions",
                     {{"create", makeChild<Create>},
                      {"list", makeChild<List>},
                      {"show", makeChild<Show>},
                      {"update", makeChild<Update>},
                      {"delete", makeChild<Delete>},
                      {"move", makeChild<Move>},
                      {"template", makeChild<templates::PipelineTemplateCommandGroup>},
                      {"environment", makeChild<environment::PipelineEnvironmentCommandGroup>},
                      {"profile", makeChild<profile::PipelineProfileCommandGroup>},
                      {"snapshot", makeChild<snapshot::SnapshotCommandGroup>},
                      {"version", makeChild<version::PipelineVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline
