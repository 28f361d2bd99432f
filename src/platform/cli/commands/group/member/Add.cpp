/*
 * Adds one user or app to the group per call; the inherited loop supplies the IDs and prints the
 * returned message.
 */
#include "platform/cli/commands/group/member/Add.h"

#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"

namespace ostrel::platform::cli::commands::group::member {

std::string Add::change(ExecutionContext&, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                        const std::string& zri) {
    // The service gets the resource names, while the message shows the IDs as they were entered.
    api::GroupApi::addGroupMember(group.groups, group.principals.groupZri(), zri);
    return std::string(kind == zri::PrincipalEnum::USER ? "User " : "Application ") + id +
           " has been added to the group " + group.principals.groupId();
}

}  // namespace ostrel::platform::cli::commands::group::member
