#pragma once

#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands::map::project::process {

// The "=" separator and the two required main parameters: the project's resource name and the process id.
inline void declareProcessParameters(CommandOptions& options, std::vector<std::string>& params) {
    options.valueSeparator("=");
    options.mainParameter(params)
        .arity(2)
        .required()
        .placeholder("project ZRI> <process ID")
        .description("<project ZRI> <process ID>");
}

// The states that --wait and --state name in their descriptions.
inline constexpr const char* PROCESS_STATES =
    "activating|startingToRun|running|deactivating|pausing|paused|completed|failed|canceled";

}  // namespace ostrel::platform::cli::commands::map::project::process
