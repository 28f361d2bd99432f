#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/version/job/List.h"
#include "platform/cli/commands/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job": the jobs a pipeline version has run.
class VersionJobCommandGroup final : public FixedGroup {
public:
    VersionJobCommandGroup()
        : FixedGroup("Displays pipeline versions jobs", {{"list", makeChild<List>}, {"show", makeChild<Show>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
