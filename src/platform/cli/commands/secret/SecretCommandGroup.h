#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::secret {

// "secret": external secrets that the platform delivers to its runtimes.
class SecretCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages external secrets"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::secret
