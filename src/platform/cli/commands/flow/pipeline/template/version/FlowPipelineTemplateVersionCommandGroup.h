#pragma once

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/template/version/TemplateVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_::version {

class FlowPipelineTemplateVersionCommandGroup final : public Hidden<TableGroup> {
public:
    FlowPipelineTemplateVersionCommandGroup()
        : Hidden("Manages flow pipeline templates",
                 {{"create", child<Create>}, {"list", child<List>}, {"show", child<Show>}, {"delete", child<Delete>}}) {
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_::version
