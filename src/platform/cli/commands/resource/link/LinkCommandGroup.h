#pragma once

#include <string>

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::resource::link {

// "resource link": the availability of resources to be linked by other projects.
class LinkCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override {
        return "Manages the availability of resources to link to other projects";
    }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::resource::link
