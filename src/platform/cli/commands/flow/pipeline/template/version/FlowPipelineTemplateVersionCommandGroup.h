#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/template/version/TemplateVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_::version {

class FlowPipelineTemplateVersionCommandGroup final : public Hidden<FixedGroup> {
public:
    FlowPipelineTemplateVersionCommandGroup()
        : Hidden("Manages flow pipeline templates", {{"create", makeChild<Create>},
                                                     {"list", makeChild<List>},
                                                     {"show", makeChild<Show>},
                                                     {"delete", makeChild<Delete>}}) {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_::version
