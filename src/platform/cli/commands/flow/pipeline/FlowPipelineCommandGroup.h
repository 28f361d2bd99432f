#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/Create.h"
#include "platform/cli/commands/flow/pipeline/Delete.h"
#include "platform/cli/commands/flow/pipeline/List.h"
#include "platform/cli/commands/flow/pipeline/Show.h"
#include "platform/cli/commands/flow/pipeline/Update.h"
#include "platform/cli/commands/flow/pipeline/environment/FlowPipelineEnvironmentCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/profile/FlowPipelineProfileCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/snapshot/FlowPipelineSnapshotCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/template/FlowPipelineTemplateCommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/FlowPipelineVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline": the commands of the version-3 pipeline service; hidden, like every node below it but "version log".
class FlowPipelineCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPipelineCommandGroup()
        : Hidden("Manages flow pipelines",
                 {{"create", makeChild<Create>},
                  {"delete", makeChild<Delete>},
                  {"list", makeChild<List>},
                  {"show", makeChild<Show>},
                  {"update", makeChild<Update>},
                  {"environment", makeChild<environment::FlowPipelineEnvironmentCommandGroup>},
                  {"snapshot", makeChild<snapshot::FlowPipelineSnapshotCommandGroup>},
                  {"template", makeChild<template_::FlowPipelineTemplateCommandGroup>},
                  {"version", makeChild<version::FlowPipelineVersionCommandGroup>},
                  {"profile", makeChild<profile::FlowPipelineProfileCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
