/*
 * Ties the permission subcommands to the names they are typed under, with "access" being a group
 * of its own, and points to the resource commands that grant and revoke.
 */
#include "platform/cli/commands/permission/PermissionCommandGroup.h"

#include "base/LineSeparator.h"
#include "platform/cli/commands/permission/PermissionList.h"
#include "platform/cli/commands/permission/PermissionReport.h"
#include "platform/cli/commands/permission/access/AccessCommandGroup.h"

namespace ostrel::platform::cli::commands::permission {

std::string PermissionCommandGroup::getExtendedHelp() const {
    // Held as a std::string so that the + chain below concatenates; a literal cannot be added to
    // another literal or char pointer.
    const std::string ls = base::LINE_SEPARATOR;
    return "To grant or revoke permissions you can use permission commands related to specific resources:" + ls +
           "qev catalog permission grant" + ls + "qev catalog permission revoke" + ls + "qev schema permission grant" +
           ls + "qev schema permission revoke";
}

PermissionCommandGroup::PermissionCommandGroup()
    : TableGroup("Manages permissions", {{"list", child<PermissionList>},
                                         {"report", child<PermissionReport>},
                                         {"access", child<access::AccessCommandGroup>}}) {}

}  // namespace ostrel::platform::cli::commands::permission
