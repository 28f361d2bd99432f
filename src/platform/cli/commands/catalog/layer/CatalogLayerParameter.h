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

}  // namespace ostrel::platform::cli::commands::catalog::layer
