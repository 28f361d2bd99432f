#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/template/Create.h"
#include "platform/cli/commands/pipeline/template/Delete.h"
#include "platform/cli/commands/pipeline/template/List.h"
#include "platform/cli/commands/pipeline/template/Show.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template": the pipeline templates.
class PipelineTemplateCommandGroup final : public FixedGroup {
public:
    PipelineTemplateCommandGroup()
        : FixedGroup("Manages pipeline templates", {{"create", makeChild<Create>},
                                                    {"list", makeChild<List>},
                                                    {"show", makeChild<Show>},
                                                    {"delete", makeChild<Delete>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
