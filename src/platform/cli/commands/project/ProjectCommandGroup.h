#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::project {

// "project": projects, their members, administrators, access and policies.
class ProjectCommandGroup final : public TableGroup {
public:
    ProjectCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::project
