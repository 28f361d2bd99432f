/*
 * Adds or removes group administrators, with remove_ choosing the direction. The inherited
 * executeVerbose calls prepare once, which stores the role and its client, and then change per ID,
 * which uses both.
 */
#include "platform/cli/commands/group/admin/AdminChange.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"

namespace ostrel::platform::cli::commands::group::admin {

void AdminChange::declareOptions(CommandOptions& options) {
    MemberChangeCommand::declareOptions(options);
    // Only the remove form declares --membership, so membership_ stays false when adding.
    if (remove_) options.flag("--membership", membership_).description("Removes a membership from a group");
}

void AdminChange::prepare(ExecutionContext& context, const Change& group) {
    // change dereferences role_ and roles_ unchecked, so both must be filled here before the first
    // ID is handled.
    role_ = adminRoleZri(group.groups, group.principals.groupZri());
    roles_.emplace(apiclient::restClient<apiclient::GroupManagementClientFactory, api::RolesApi>(context));
}

std::string AdminChange::change(ExecutionContext&, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                                const std::string& zri) {
    const bool user = kind == zri::PrincipalEnum::USER;
    const std::string who = std::string(user ? "User " : "Application ") + id;
    if (remove_) {
        // The role goes before the membership: if the second call fails, the principal is still a
        // member but no longer an administrator.
        api::RolesApi::deleteRoleEntity(*roles_, *role_, zri);
        if (membership_) api::GroupApi::removeGroupMember(group.groups, group.principals.groupZri(), zri);
        return who + " has been removed from the group administrators for the group " + group.principals.groupId();
    }
    // An app skips this step and receives only the role.
    if (user) api::GroupApi::addGroupMember(group.groups, group.principals.groupZri(), zri);
    api::RolesApi::addRoleEntity(*roles_, *role_, zri);
    return who + " has been added to the group " + group.principals.groupId() + " as administrator";
}

}  // namespace ostrel::platform::cli::commands::group::admin
