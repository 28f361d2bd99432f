#pragma once

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/pipeline/version/job/List.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job": the jobs a pipeline version has run.
class VersionJobCommandGroup final : public TableGroup {
public:
    VersionJobCommandGroup()
        : TableGroup("Displays pipeline versions jobs", {{"list", child<List>}, {"show", child<Show>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
