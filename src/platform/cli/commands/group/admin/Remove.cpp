/*
 * Takes the administrator role from one user or app per call, and the membership too when the flag
 * is set.
 */
#include "platform/cli/commands/group/admin/Remove.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"

namespace ostrel::platform::cli::commands::group::admin {

void Remove::declareOptions(CommandOptions& options) {
    // The base call declares the group ID, --user and --app; without it the command would accept
    // only the flag.
    AdminChangeCommand::declareOptions(options);
    options.flag("--membership", membership_).description("Removes a membership from a group");
}

std::string Remove::change(ExecutionContext&, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                           const std::string& zri) {
    // The role is removed first, so if the membership call throws, the principal remains an
    // ordinary member.
    api::RolesApi::deleteRoleEntity(roles(), role(), zri);
    if (membership_) api::GroupApi::removeGroupMember(group.groups, group.principals.groupZri(), zri);
    return std::string(kind == zri::PrincipalEnum::USER ? "User " : "Application ") + id +
           " has been removed from the group administrators for the group " + group.principals.groupId();
}

}  // namespace ostrel::platform::cli::commands::group::admin
