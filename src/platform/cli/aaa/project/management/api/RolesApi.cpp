#include "platform/cli/aaa/project/management/api/RolesApi.h"

namespace ostrel::platform::cli::aaa::project::management::api {

using apiclient::RestArgs;
using O = RolesApi::Operations;

namespace {

RestArgs roleArgs(const std::string& role) {
    RestArgs args;
    args.path("role", role);
    return args;
}

}  // namespace

std::optional<model::RolePageWToken> RolesApi::getRoles(const Text& pageToken, const Int& count, const Text& roleName,
                                                        const Text& resource) const {
    return client_.call(O::getRoles, RestArgs()
                                         .query("pageToken", pageToken)
                                         .query("count", queryText(count))
                                         .query("roleName", roleName)
                                         .query("resource", resource));
}

std::optional<model::RolePageWToken> RolesApi::getRoles(const QueryMap& query) const {
    return client_.call(O::getRolesWithMap, RestArgs().encodedQueries(query));
}

std::optional<model::RolePageWToken> RolesApi::getMyRoles(const Text& pageToken, const Int& count) const {
    return client_.call(O::getMyRoles, RestArgs().query("pageToken", pageToken).query("count", queryText(count)));
}

std::optional<model::RolePageWToken> RolesApi::getMyRoles(const QueryMap& query) const {
    return client_.call(O::getMyRolesWithMap, RestArgs().encodedQueries(query));
}

std::optional<model::Role> RolesApi::getRole(Segment role) const {
    return client_.call(O::getRole, roleArgs(role));
}

std::optional<model::AccessFilter> RolesApi::getRoleAccessFilter(Segment role) const {
    return client_.call(O::getRoleAccessFilter, roleArgs(role));
}

std::optional<model::RoleEntityPageWToken> RolesApi::getRoleEntities(Segment role, const Text& pageToken,
                                                                     const Int& count) const {
    return client_.call(O::getRoleEntities,
                        roleArgs(role).query("pageToken", pageToken).query("count", queryText(count)));
}

std::optional<model::RoleEntityPageWToken> RolesApi::getRoleEntities(Segment role, const QueryMap& query) const {
    return client_.call(O::getRoleEntitiesWithMap, roleArgs(role).encodedQueries(query));
}

std::optional<model::RoleEntity> RolesApi::getRoleEntity(Segment role, Segment entity) const {
    return client_.call(O::getRoleEntity, roleArgs(role).path("entity", entity));
}

void RolesApi::addRoleEntity(Segment role, Segment entity) const {
    client_.call(O::addRoleEntity, roleArgs(role).path("entity", entity));
}

void RolesApi::deleteRoleEntity(Segment role, Segment entity) const {
    client_.call(O::deleteRoleEntity, roleArgs(role).path("entity", entity));
}

std::optional<model::ActivePermission> RolesApi::getRolePermission(Segment role, Segment permission) const {
    return client_.call(O::getRolePermission, roleArgs(role).path("permission", permission));
}

std::optional<model::PermissionPageWToken> RolesApi::getRolePermissions(Segment role, const Text& pageToken,
                                                                        const Int& count) const {
    return client_.call(O::getRolePermissions,
                        roleArgs(role).query("pageToken", pageToken).query("count", queryText(count)));
}

std::optional<model::PermissionPageWToken> RolesApi::getRolePermissions(Segment role, const QueryMap& query) const {
    return client_.call(O::getRolePermissionsWithMap, roleArgs(role).encodedQueries(query));
}

}  // namespace ostrel::platform::cli::aaa::project::management::api
