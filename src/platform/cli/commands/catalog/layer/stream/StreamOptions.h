#pragma once

#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/catalog/layer/CatalogLayerParameter.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// The main parameter of every stream command: "<catalog ZRI> <layer ID>".
inline void declareCatLayer(CommandOptions& options, std::vector<std::string>& catLayer) {
    layer::declareCatalogAndLayer(options, catLayer).validateWith<RequiredFieldValidator>();
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
