#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog::layer {

// "catalog layer delete <catalog ZRI> <layer ID>": removes a layer with its data and metadata. Under the local
// catalog commands the resource name must be in the local partition.
class Delete final : public TextCommand {
public:
    explicit Delete(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Deletes a layer from the catalog"; }
    std::string getExtendedHelp() const override;
    std::string executeVerbose(ExecutionContext& context) override;
    ClientConfigurationMode getClientConfigurationMode() const override {
        return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    bool local_ = false;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer
