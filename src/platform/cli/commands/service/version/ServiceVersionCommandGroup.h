#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::service::version {

// "service version": the versions of a service.
class ServiceVersionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays service versions"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::service::version
