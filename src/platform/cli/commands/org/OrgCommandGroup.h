#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::org {

// "org": reports over the caller's organization and its cross-realm trusts.
class OrgCommandGroup final : public TableGroup {
public:
    OrgCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::org
