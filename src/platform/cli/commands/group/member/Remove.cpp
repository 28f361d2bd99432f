/*
 * Removes one user or app from the group per call; the inherited loop supplies the IDs and prints
 * the returned message.
 */
#include "platform/cli/commands/group/member/Remove.h"

#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"

namespace ostrel::platform::cli::commands::group::member {

std::string Remove::change(ExecutionContext&, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                        const std::string& zri) {
    // A throw here skips the message and ends the loop, so later IDs are not tried.
    api::GroupApi::removeGroupMember(group.groups, group.principals.groupZri(), zri);
    return std::string(kind == zri::PrincipalEnum::USER ? "User " : "Application ") + id +
           " has been removed from the group " + group.principals.groupId();
}

}  // namespace ostrel::platform::cli::commands::group::member
