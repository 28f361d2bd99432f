#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::permission::access {

// "permission access": the access filters attached to realms and roles, and the filters that exist.
class AccessCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages accesses"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::permission::access
