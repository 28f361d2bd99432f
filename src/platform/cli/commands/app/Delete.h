#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/OneParameter.h"

namespace ostrel::platform::cli::commands::app {

// "app delete <app ZRI>".
class Delete final : public OneParameter<TextCommand> {
public:
    Delete() : OneParameter({.scope = ScopeFeature::NULL_SCOPE}, "app ZRI") {}
    std::string getDescription() const override { return "Deletes an application"; }
    std::string executeVerbose(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::app
