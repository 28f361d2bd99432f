#include "platform/cli/commands/permission/PermissionCommandGroup.h"

#include "base/LineSeparator.h"
#include "platform/cli/commands/permission/PermissionList.h"
#include "platform/cli/commands/permission/PermissionReport.h"
#include "platform/cli/commands/permission/access/AccessCommandGroup.h"

namespace ostrel::platform::cli::commands::permission {

std::string PermissionCommandGroup::getExtendedHelp() const {
    const std::string ls = base::LINE_SEPARATOR;
    return "To grant or revoke permissions you can use permission commands related to specific resources:" + ls +
           "qev catalog permission grant" + ls + "qev catalog permission revoke" + ls + "qev schema permission grant" +
           ls + "qev schema permission revoke";
}

constexpr TableGroup::Child PERMISSION_CHILDREN[] = {{"list", childOf<PermissionList>},
                                                     {"report", childOf<PermissionReport>},
                                                     {"access", childOf<access::AccessCommandGroup>}};

PermissionCommandGroup::PermissionCommandGroup() : TableGroup("Manages permissions", PERMISSION_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::permission
