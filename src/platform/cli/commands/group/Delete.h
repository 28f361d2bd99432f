#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::group {

// "group delete <group ID>": deletes the group of the caller's realm with that ID.
class Delete final : public Unscoped<TextCommand> {
public:
    std::string getDescription() const override { return "Deletes a group"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::group
