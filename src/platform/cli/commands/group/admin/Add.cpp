/*
 * Grants the administrator role to one user or app per call, using the role and client that the
 * base class obtained in prepare.
 */
#include "platform/cli/commands/group/admin/Add.h"

#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"

namespace ostrel::platform::cli::commands::group::admin {

std::string Add::change(ExecutionContext&, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                        const std::string& zri) {
    const bool user = kind == zri::PrincipalEnum::USER;
    // Membership comes first, so a failed role call leaves the user a plain member; an app gets
    // the role without a membership call.
    if (user) api::GroupApi::addGroupMember(group.groups, group.principals.groupZri(), zri);
    api::RolesApi::addRoleEntity(roles(), role(), zri);
    return std::string(user ? "User " : "Application ") + id + " has been added to the group " +
           group.principals.groupId() + " as administrator";
}

}  // namespace ostrel::platform::cli::commands::group::admin
