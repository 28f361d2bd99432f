#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer": the layers of a catalog. The catalog group hands it its local flag; the layer group of a local
// catalog leaves out the groups that only the platform serves (feature, notification, subscription).
class LayerCommandGroup final : public TableGroup {
public:
    explicit LayerCommandGroup(bool local = false);
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
