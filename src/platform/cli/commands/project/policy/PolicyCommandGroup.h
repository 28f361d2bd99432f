#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::project::policy {

// "project policy": the policies of one project, from policy definition files.
class PolicyCommandGroup final : public TableGroup {
public:
    PolicyCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::project::policy
