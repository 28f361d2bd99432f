/*
 * Maps the words after "group admin" to their commands; add and remove share one class.
 */
#include "platform/cli/commands/group/admin/AdminGroup.h"

#include <memory>

#include "platform/cli/commands/group/admin/AdminChange.h"
#include "platform/cli/commands/group/admin/List.h"

namespace ostrel::platform::cli::commands::group::admin {

// The bool becomes AdminChange's remove argument: false grants the role, true takes it away.
AdminGroup::AdminGroup()
    : TableGroup("Manages group administrators",
                 {{"list", child<List>}, {"add", child<AdminChange, false>}, {"remove", child<AdminChange, true>}}) {}

}  // namespace ostrel::platform::cli::commands::group::admin
