#pragma once

#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/MainParameters.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// The main parameter "<catalog ZRI> <layer ID>" of the commands on one layer; callers may add a validator.
inline OptionBuilder declareCatalogAndLayer(CommandOptions& options, std::vector<std::string>& catLayer) {
    return namedRequiredParameters(options, catLayer, {"catalog ZRI", "layer ID"});
}

// The main parameter of the notification commands, "<notification catalog ZRI> <notification stream layer ID>", after
// the "=" separator; their usage shows it without a placeholder.
inline void declareNotificationLayer(CommandOptions& options, std::vector<std::string>& catLayer) {
    options.valueSeparator("=");
    options.mainParameter(catLayer).arity(2).required().description(
        "<notification catalog ZRI> <notification stream layer ID>");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
