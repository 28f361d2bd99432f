#include "platform/cli/commands/group/admin/AdminGroup.h"

#include <memory>

#include "platform/cli/commands/group/admin/Add.h"
#include "platform/cli/commands/group/admin/List.h"
#include "platform/cli/commands/group/admin/Remove.h"

namespace ostrel::platform::cli::commands::group::admin {

constexpr TableGroup::Child ADMIN_CHILDREN[] = {
    {"list", childOf<List>}, {"add", childOf<Add>}, {"remove", childOf<Remove>}};

AdminGroup::AdminGroup() : TableGroup("Manages group administrators", ADMIN_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::group::admin
