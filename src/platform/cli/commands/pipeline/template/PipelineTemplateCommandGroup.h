#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/template/Create.h"
#include "platform/cli/commands/pipeline/template/Delete.h"
#include "platform/cli/commands/pipeline/template/List.h"
#include "platform/cli/commands/pipeline/template/Show.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template": the pipeline templates.
class PipelineTemplateCommandGroup final : public TableGroup {
public:
    PipelineTemplateCommandGroup()
        : TableGroup(
              "Manages pipeline templates",
              {{"create", child<Create>}, {"list", child<List>}, {"show", child<Show>}, {"delete", child<Delete>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
