/*
 * Lists the roles held by one user or app. The realm to ask is derived from the entity's own name,
 * the assignment pages are read to the end, and the optional name filter is applied locally before
 * the rows are handed over in one go.
 */
#include "platform/cli/commands/role/assignment/List.h"

#include <map>

#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RealmsApi.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/role/RoleSupport.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::role::assignment {

using aaa::project::management::api::RealmsApi;
using aaa::project::management::model::RolePageWithToken;
using zri::PrincipalEnum;

void List::listRows(ExecutionContext& context, RowWriter<Role>& rows) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, RealmsApi>(context);
    const std::string& entity = parameter();
    const zri::ZRI name = parseOfKind(entity, {PrincipalEnum::USER, PrincipalEnum::APP});
    // The user is not asked for a realm: the entity's account serves both as the account part and
    // as the realm's own id, so an entity of account abc is looked up in realm abc of account abc.
    const std::string realm =
        zri::ZriUtil::buildZRI(PrincipalEnum::REALM, name.partition(), name.account(), name.account()).toString();
    auto roles =
        apiclient::PageSpliterator<RolePageWithToken>::from([&](const std::map<std::string, std::string>& token) {
            // The map handed in is const, so it is copied before the page size is added to it.
            auto query = token;
            query["limit"] = std::to_string(DEFAULT_LIMIT);
            return RealmsApi::getEntityRoleAssignments.withQuery(client, realm, entity, query);
        }).flatMapItems<Role>([](const RolePageWithToken& page) { return page.items; });
    std::vector<Role> assigned;
    for (auto& role : roles.toList()) {
        // With a filter set, a role without a name is dropped. The whole name must match: "admin"
        // finds "Admin" but not "Administrator".
        if (roleName_ && !(role.name && base::text::equalsIgnoreCase(*role.name, *roleName_))) continue;
        assigned.push_back(std::move(role));
    }
    rows.addAll(assigned);
}

}  // namespace ostrel::platform::cli::commands::role::assignment
