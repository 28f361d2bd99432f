#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::org {

// "org": reports over the caller's organization and its cross-realm trusts.
class OrgCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages organization users, groups, and apps"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::org
