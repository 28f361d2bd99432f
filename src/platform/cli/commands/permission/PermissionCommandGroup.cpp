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

CommandMap PermissionCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<PermissionList>();
    children["report"] = std::make_unique<PermissionReport>();
    children["access"] = std::make_unique<access::AccessCommandGroup>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::permission
