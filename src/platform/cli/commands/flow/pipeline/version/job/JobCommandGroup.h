#pragma once

#include "platform/cli/commands/flow/pipeline/version/job/List.h"
#include "platform/cli/commands/flow/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

class JobCommandGroup final : public VersionChildGroup<List, Show> {
public:
    JobCommandGroup() : VersionChildGroup("Displays flow pipeline versions jobs") {}
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
