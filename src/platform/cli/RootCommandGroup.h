#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandRegistry.h"

namespace ostrel::platform::cli {

// The top of the command tree: one child per registered command family.
class RootCommandGroup : public CommandGroup {
public:
    explicit RootCommandGroup(const CommandRegistry& registry) : registry_(registry) {}

    std::string getDescription() const override;
    CommandMap createChildCommands() override;

private:
    const CommandRegistry& registry_;
};

}  // namespace ostrel::platform::cli
