#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer": the layers of a catalog. The catalog group hands it its local flag; the layer group of a local
// catalog leaves out the groups that only the platform serves (feature, notification, subscription).
class LayerCommandGroup final : public CommandGroup {
public:
    explicit LayerCommandGroup(bool local = false) : local_(local) {}

    std::string getDescription() const override { return "Manages layers of a catalog"; }
    CommandMap createChildCommands() override;

    bool isLocal() const { return local_; }

private:
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
