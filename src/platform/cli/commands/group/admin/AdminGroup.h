#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::group::admin {

// "group admin": the holders of the group's "GroupAdmin" role.
class AdminGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages group administrators"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::group::admin
