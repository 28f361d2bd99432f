#pragma once

#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/map/MapResults.h"

namespace ostrel::platform::cli::commands::map::project::process {

// A hidden command on one process of a map project, without a scope of its own: the "=" separator and its two
// required main parameters, the project's resource name and the process id, in params_. A command with options
// declares them after these. Its quiet output is the resulting state, "" when there is none.
class ProcessCommand : public Hidden<JsonCommand> {
public:
    ProcessCommand() : Hidden<JsonCommand>(CommandFeatures{.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string formatJsonAsQuiet(const boost::json::object& result) override {
        return textOf(result, "state").value_or("");
    }

protected:
    void declareOptions(CommandOptions& options) override {
        declareRequiredParameters(options, params_, {"project ZRI", "process ID"});
    }

    std::vector<std::string> params_;
};

// The states that --wait and --state name in their descriptions.
inline constexpr const char* PROCESS_STATES =
    "activating|startingToRun|running|deactivating|pausing|paused|completed|failed|canceled";

}  // namespace ostrel::platform::cli::commands::map::project::process
