#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature delete <catalog ZRI> <layer ID> --ids <id>...": deletes features by id through the catalog's
// publish interface and names those that were deleted. The layer type is left to the publish interface.
class FeatureDelete final : public TextCommand {
public:
    FeatureDelete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes features from an interactive map layer"; }
    std::string executeVerbose(ExecutionContext& context) override;

    // "Features [a, b] have been successfully deleted", or "No features found for given IDs" when none was.
    static std::string formatResult(const std::vector<std::string>& deleted);

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    void setIds(std::vector<std::string> value) { ids_ = std::move(value); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::vector<std::string> ids_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
