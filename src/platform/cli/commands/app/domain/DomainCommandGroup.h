#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::app::domain {

// "app domain": the trusted domains of an app.
class DomainCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages trusted domains"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::app::domain
