/*
 * Declares the "flow pipeline" node as a table that pairs each command word with a function making
 * that child. The constructor hands the description and the table to the hidden table group and
 * adds no state of its own. The child headers are included here because child<T> is instantiated
 * with each of these types.
 */
#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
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
class FlowPipelineCommandGroup final : public Hidden<TableGroup> {
public:
    // The entries are functions, not objects: child<Create> is passed without being called, so
    // this constructor itself builds no child. Other texts repeat these words, such as the footer
    // hint "qev flow pipeline show <pipeline ZRI>" in List and "qev flow pipeline environment
    // list" in the profile listing, so renaming an entry means changing them too.
    FlowPipelineCommandGroup()
        : Hidden("Manages flow pipelines", {{"create", child<Create>},
                                            {"delete", child<Delete>},
                                            {"list", child<List>},
                                            {"show", child<Show>},
                                            {"update", child<Update>},
                                            {"environment", child<environment::FlowPipelineEnvironmentCommandGroup>},
                                            {"snapshot", child<snapshot::FlowPipelineSnapshotCommandGroup>},
                                            {"template", child<template_::FlowPipelineTemplateCommandGroup>},
                                            {"version", child<version::FlowPipelineVersionCommandGroup>},
                                            {"profile", child<profile::FlowPipelineProfileCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
