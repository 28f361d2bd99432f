#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/commands/pipeline/ClusterOptions.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// The cluster options of the commands that create a template version or a pipeline version: the three counts
// (positive integers), the resource and garbage collector profiles (empty text: not given) and the overhead memory
// factors.
struct ClusterOptions : commands::pipeline::ClusterProfileOptions {
    // `workersDescription`: the help text of --workers; `subject`: what the garbage collector profile creates.
    void declare(CommandOptions& options, const std::string& workersDescription, const std::string& subject);

    std::optional<std::int32_t> workers;
    std::optional<std::int32_t> workerUnits;
    std::optional<std::int32_t> supervisorUnits;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
