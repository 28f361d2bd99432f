/*
 * Looks up the administrator role once per run and keeps it, with a roles client, for the change
 * calls that follow.
 */
#include "platform/cli/commands/group/admin/AdminChangeCommand.h"

#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"

namespace ostrel::platform::cli::commands::group::admin {

// role() and roles() dereference these optionals unchecked, so an override must still call this
// one.
void AdminChangeCommand::prepare(ExecutionContext& context, const Change& group) {
    role_ = adminRoleZri(group.groups, group.principals.groupZri());
    roles_.emplace(apiclient::restClient<apiclient::GroupManagementClientFactory, api::RolesApi>(context));
}

}  // namespace ostrel::platform::cli::commands::group::admin
