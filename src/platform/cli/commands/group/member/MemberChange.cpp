/*
 * Adds one user or app to a group, or removes it, per call; remove_ is fixed at construction and
 * selects both the service call and the wording.
 */
#include "platform/cli/commands/group/member/MemberChange.h"

#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/commands/group/GroupPrincipals.h"

namespace ostrel::platform::cli::commands::group::member {

std::string MemberChange::change(ExecutionContext&, const Change& group, zri::PrincipalEnum kind, const std::string& id,
                                 const std::string& zri) {
    if (remove_) {
        api::GroupApi::removeGroupMember(group.groups, group.principals.groupZri(), zri);
    } else {
        api::GroupApi::addGroupMember(group.groups, group.principals.groupZri(), zri);
    }
    // Reached only if the call above did not throw, so for app a1 "Application a1 has been added
    // to the group ..." reports a completed request.
    return std::string(kind == zri::PrincipalEnum::USER ? "User " : "Application ") + id +
           (remove_ ? " has been removed from the group " : " has been added to the group ") +
           group.principals.groupId();
}

}  // namespace ostrel::platform::cli::commands::group::member
