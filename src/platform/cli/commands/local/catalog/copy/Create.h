#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/local/catalog/copy/CommonPullParameters.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
class AbstractCopyInit;
}  // namespace ostrel::platform::data::local::dataservice::tools::copy

namespace ostrel::platform::cli::commands::local::catalog::copy {

// "local catalog copy create <catalog ZRI>": a local copy of a catalog (configuration, then the selected layers'
// data unless --configuration-only), reused when it exists with the same copy configuration.
class Create final : public CommonPullParameters {
public:
    std::string getDescription() const override;
    ClientConfigurationMode getClientConfigurationMode() const override {
        return configurationOnly_ ? ClientConfigurationMode::FAST_WARM_UP : ClientConfigurationMode::PERFORMANCE;
    }
    std::string executeVerbose(ExecutionContext& context) override;

    // Hands the create options to the copy command, in the order the options take effect.
    void setupInitCommand(data::local::dataservice::tools::copy::AbstractCopyInit& command, ExecutionContext& context);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string zriString_;
    std::optional<std::string> id_;
    std::optional<std::int64_t> minimumVersion_;
    std::optional<std::int64_t> indexSinceTime_;
    std::vector<std::string> includedLayers_;
    std::vector<std::string> excludedLayers_;
    std::vector<std::string> filter_;
    bool configurationOnly_ = false;
    bool force_ = false;
};

}  // namespace ostrel::platform::cli::commands::local::catalog::copy
