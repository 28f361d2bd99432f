/*
 * Lists the holders of a group's administrator role. listRows resolves the group, finds its role,
 * fetches the role's entities and filters them by type on this side; the column functions then
 * pick each row's cells from the entity's details.
 */
#include "platform/cli/commands/group/admin/List.h"

#include <map>
#include <memory>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/aaa/group/management/api/RolesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/commands/group/MemberColumns.h"

namespace ostrel::platform::cli::commands::group::admin {

using aaa::group::management::model::RoleEntity;

namespace {
constexpr const char* ADMINS = "admins";
constexpr int ZRI_WIDTH = 79;
constexpr int ID_WIDTH = 43;

// The administrator's resource name in its details: an app's client ZRI, a user's ZRI.
std::string zriOf(const RoleEntity& admin) {
    const auto& info = requiredField(admin.info, "info");
    if (requiredField(admin.entityType, "entityType") == RoleEntity::EntityTypeEnum::APP) {
        return requiredField(info.clientZri, "clientZri");
    }
    return requiredField(info.userZri, "userZri");
}

// An app's client ID, else a user's ID.
std::string idOf(const aaa::group::management::model::RoleEntityInfo& info) {
    // userId is required only when there is no client ID.
    return info.clientId ? *info.clientId : requiredField(info.userId, "userId");
}

// An app's name, else the person's "first last".
std::string nameOf(const aaa::group::management::model::RoleEntityInfo& info) {
    if (info.clientId) return requiredField(info.name, "name");
    // A missing part counts as empty but the space stays, so a record with neither name gives a
    // single space.
    return info.firstname.value_or("") + " " + info.lastname.value_or("");
}

// An entity without a type matches no filter. INVITE has no counterpart among the cases below, so
// that filter leaves the list empty.
bool hasType(const RoleEntity& entity, member::MemberType type) {
    using E = RoleEntity::EntityTypeEnum;
    if (!entity.entityType) return false;
    return (*entity.entityType == E::APP && type == member::MemberType::APP) ||
           (*entity.entityType == E::USER && type == member::MemberType::USER);
}
}  // namespace

const Columns<RoleEntity>& List::columns() const {
    // Built on the first call and shared by later ones, so the functions passed in must not depend
    // on a particular List object.
    static const Columns<RoleEntity> columns = memberColumns<RoleEntity>(
        ADMINS, ZRI_WIDTH, ID_WIDTH, zriOf, [](const RoleEntity& row) { return idOf(requiredField(row.info, "info")); },
        [](const RoleEntity& row) { return nameOf(requiredField(row.info, "info")); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<RoleEntity>& rows) {
    const GroupPrincipals principals(context, params_.at(0));
    const auto groups = apiclient::restClient<apiclient::GroupManagementClientFactory, api::GroupApi>(context);
    // The entities are fetched by role, not by group, so this look-up has to come first.
    const std::string role = adminRoleZri(groups, principals.groupZri());
    const auto roles = apiclient::restClient<apiclient::GroupManagementClientFactory, api::RolesApi>(context);
    const auto page = api::RolesApi::getRoleEntities.withQuery(roles, role, std::map<std::string, std::string>{});
    // An answer without data gives no rows rather than an error.
    if (!page || !page->data) return;
    for (const auto& entity : *page->data) {
        if (!type_ || hasType(entity, *type_)) rows.add(entity);
    }
}

}  // namespace ostrel::platform::cli::commands::group::admin
