#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation": the operations requested on a pipeline version.
class OperationCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays pipeline versions operations"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
