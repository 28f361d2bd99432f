#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::secret {

// "secret": external secrets that the platform delivers to its runtimes.
class SecretCommandGroup final : public TableGroup {
public:
    SecretCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::secret
