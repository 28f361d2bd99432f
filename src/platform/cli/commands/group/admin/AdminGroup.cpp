#include "platform/cli/commands/group/admin/AdminGroup.h"

#include <memory>

#include "platform/cli/commands/group/admin/Add.h"
#include "platform/cli/commands/group/admin/List.h"
#include "platform/cli/commands/group/admin/Remove.h"

namespace ostrel::platform::cli::commands::group::admin {

AdminGroup::AdminGroup()
    : TableGroup("Manages group administrators",
                 {{"list", child<List>}, {"add", child<Add>}, {"remove", child<Remove>}}) {}

}  // namespace ostrel::platform::cli::commands::group::admin
