#pragma once

#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// The main parameter "<catalog ZRI> <layer ID>" of the commands on one layer; callers may add a validator.
inline OptionBuilder declareCatalogAndLayer(CommandOptions& options, std::vector<std::string>& catLayer) {
    return options.mainParameter(catLayer)
        .arity(2)
        .required()
        .placeholder("catalog ZRI> <layer ID")
        .description("<catalog ZRI> <layer ID>");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer
