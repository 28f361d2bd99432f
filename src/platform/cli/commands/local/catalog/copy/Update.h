#pragma once

#include <string>

#include "platform/cli/commands/local/catalog/copy/CommonPullParameters.h"

namespace ostrel::platform::cli::commands::local::catalog::copy {

// "local catalog copy update <local catalog ID or local catalog ZRI>": brings a local copy up to date from the source
// and with the selection stored in it. Prints nothing of its own.
class Update final : public CommonPullParameters {
public:
    std::string getDescription() const override {
        return "Synchronizes a local catalog with the original source by pulling new data and configuration";
    }
    ClientConfigurationMode getClientConfigurationMode() const override { return ClientConfigurationMode::PERFORMANCE; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string idOrZri_;
    bool configurationOnly_ = false;
};

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
