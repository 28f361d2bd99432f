/*
 * Lists the roles of a realm, group or project by walking through all pages of the roles service.
 * The resource's kind is checked before the first page is requested, and an optional role name
 * narrows the query.
 */
#include "platform/cli/commands/role/List.h"

#include <map>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/role/RoleSupport.h"

namespace ostrel::platform::cli::commands::role {

using aaa::project::management::api::RolesApi;
using aaa::project::management::model::RolePageWToken;
using zri::PrincipalEnum;

void List::listRows(ExecutionContext& context, RowWriter<Role>& rows) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context);
    const std::string& resource = parameter();
    parseOfKind(resource, {PrincipalEnum::REALM, PrincipalEnum::GROUP, PrincipalEnum::PROJECT});
    // The lambda captures the client and the resource by reference; that holds because toList
    // drains the pages before this method returns.
    auto roles = apiclient::PageSpliterator<RolePageWToken>::from([&](const std::map<std::string, std::string>& token) {
                     auto query = token;
                     // Starts from the page's token entries and adds the same filters to each
                     // request. The count is a page size, not a cap on the total.
                     query["count"] = std::to_string(DEFAULT_LIMIT);
                     query["resource"] = *apiclient::encodeQueryValue(resource);
                     if (roleName_) query["roleName"] = *apiclient::encodeQueryValue(roleName_);
                     return RolesApi::getRoles.withQuery(client, query);
                 }).flatMapItems<Role>([](const RolePageWToken& page) { return page.data; });
    // Every page is read before the first row is written.
    rows.addAll(roles.toList());
}

}  // namespace ostrel::platform::cli::commands::role
