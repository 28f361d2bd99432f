/*
 * Lists the permissions of one role. listRows checks the given role name, reads the permission
 * pages from the roles service and hands the collected rows to the writer, while columns describes
 * how a row appears as a table line or as JSON. Nothing is written until the last page has been
 * read.
 */
#include "platform/cli/commands/role/Show.h"

#include <map>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/RolesApi.h"
#include "platform/cli/apiclient/PageSpliterator.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/role/RoleSupport.h"

namespace ostrel::platform::cli::commands::role {

using aaa::project::management::api::RolesApi;
using aaa::project::management::model::PermissionPageWToken;

// The layout is built once and shared by later calls; the resource column comes last and has
// neither fit nor style.
const Columns<Show::ActivePermission>& Show::columns() const {
    static const Columns<ActivePermission> columns =
        Columns<ActivePermission>("permissions")
            .column("service ID", "serviceId", &ActivePermission::serviceId)
            .fit(10)
            .style(zriStyle())
            .column("action", "action", &ActivePermission::action)
            .quietId()
            .fit(10)
            .style(zriStyle())
            .column("resource", "resource", &ActivePermission::resource)
            .boldEachTitle()
            .rowJson([](const ActivePermission& permission) { return base::json::toJson(permission); });
    return columns;
}

void Show::listRows(ExecutionContext& context, RowWriter<ActivePermission>& rows) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, RolesApi>(context);
    const std::string& role = params_.at(0);
    // Only the check matters here: the parsed name is dropped and the request below uses the text
    // as typed. A name of another kind throws before any permission is requested.
    parseOfKind(role, {zri::PrincipalEnum::ROLE});
    auto permissions =
        apiclient::PageSpliterator<PermissionPageWToken>::from([&](const std::map<std::string, std::string>& token) {
            return RolesApi::getRolePermissions.withQuery(client, role, token);
        }).flatMapItems<ActivePermission>([](const PermissionPageWToken& page) { return page.data; });
    // The page lambdas capture client and role by reference, so the list has to be drained here,
    // while both are still alive.
    rows.addAll(permissions.toList());
}

}  // namespace ostrel::platform::cli::commands::role
