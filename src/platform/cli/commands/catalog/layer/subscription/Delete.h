#pragma once

#include <string>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// "catalog layer subscription delete <subscription ZRI>".
class Delete final : public TextCommand {
public:
    Delete() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Deletes a subscription for a layer"; }
    std::string executeVerbose(ExecutionContext& context) override;
    // The main parameter exactly as typed.
    std::string formatVerboseAsQuiet(const std::string& text) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string subscriptionZri_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
