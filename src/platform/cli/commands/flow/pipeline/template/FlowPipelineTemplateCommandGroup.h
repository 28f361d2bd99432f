#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/template/TemplateCommands.h"
#include "platform/cli/commands/flow/pipeline/template/version/FlowPipelineTemplateVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

class FlowPipelineTemplateCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPipelineTemplateCommandGroup()
        : Hidden("Manages flow pipeline templates",
                 {{"create", makeChild<Create>},
                  {"list", makeChild<List>},
                  {"show", makeChild<Show>},
                  {"update", makeChild<Update>},
                  {"delete", makeChild<Delete>},
                  {"version", makeChild<version::FlowPipelineTemplateVersionCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
