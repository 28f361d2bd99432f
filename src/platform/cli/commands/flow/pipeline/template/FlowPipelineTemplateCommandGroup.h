/*
 * Routes the word after the template group to its handler: create, list, show, update and delete
 * act on templates themselves, while version opens a nested group. A subcommand can be reached
 * through this group once it has an entry in the constructor's table.
 */
#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/template/TemplateCommands.h"
#include "platform/cli/commands/flow/pipeline/template/version/FlowPipelineTemplateVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

class FlowPipelineTemplateCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPipelineTemplateCommandGroup()
        : Hidden("Manages flow pipeline templates",
                 {{"create", child<Create>},
                  {"list", child<List>},
                  {"show", child<Show>},
                  {"update", child<Update>},
                  {"delete", child<Delete>},
                  {"version", child<version::FlowPipelineTemplateVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
