#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/operation/List.h"
#include "platform/cli/commands/flow/pipeline/version/operation/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::operation {

class OperationCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays pipeline versions operations"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["list"] = std::make_unique<List>();
        children["show"] = std::make_unique<Show>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::operation
