#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/aaa/project/management/ApiClient.h"
#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The roles of a realm: who holds them, their permissions and their access filter ("me" stands for the signed-in
// caller). Path values are sent as one percent-encoded segment each ("/" as "%2F"); absent query arguments are left
// out. Each operation with a query also has a query-map form whose last argument is the query, already encoded.
class RolesApi : public ApiClient::Api {
public:
    struct Operations {
        template <class T>
        using Operation = apiclient::Operation<T>;
        using Headers = std::vector<std::pair<std::string, std::string>>;
        static inline const std::string S = "String", I = "Integer", M = "Map";
        static inline const Headers ACCEPT = {{"Accept", "application/json"}};

        static inline const Operation<model::RolePageWToken> getRoles{
            {"RolesApi", "getRoles", {S, I, S, S}, "GET", "/roles", ACCEPT}};
        static inline const Operation<model::RolePageWToken> getMyRoles{
            {"RolesApi", "getMyRoles", {S, I}, "GET", "/roles/me", ACCEPT}};
        static inline const Operation<model::Role> getRole{
            {"RolesApi", "getRole", {S}, "GET", "/roles/{role}", ACCEPT}};
        static inline const Operation<model::AccessFilter> getRoleAccessFilter{
            {"RolesApi", "getRoleAccessFilter", {S}, "GET", "/roles/{role}/filter", ACCEPT}};
        static inline const Operation<model::RoleEntityPageWToken> getRoleEntities{
            {"RolesApi", "getRoleEntities", {S, S, I}, "GET", "/roles/{role}/entities", ACCEPT}};
        static inline const Operation<model::RoleEntity> getRoleEntity{
            {"RolesApi", "getRoleEntity", {S, S}, "GET", "/roles/{role}/entities/{entity}", ACCEPT}};
        static inline const Operation<void> addRoleEntity{
            {"RolesApi", "addRoleEntity", {S, S}, "POST", "/roles/{role}/entities/{entity}", ACCEPT}};
        static inline const Operation<void> deleteRoleEntity{
            {"RolesApi", "deleteRoleEntity", {S, S}, "DELETE", "/roles/{role}/entities/{entity}", ACCEPT}};
        static inline const Operation<model::ActivePermission> getRolePermission{
            {"RolesApi", "getRolePermission", {S, S}, "GET", "/roles/{role}/permissions/{permission}", ACCEPT}};
        static inline const Operation<model::PermissionPageWToken> getRolePermissions{
            {"RolesApi", "getRolePermissions", {S, S, I}, "GET", "/roles/{role}/permissions", ACCEPT}};

        static inline const auto getRolesWithMap = withQueryMap(getRoles, {M});
        static inline const auto getMyRolesWithMap = withQueryMap(getMyRoles, {M});
        static inline const auto getRoleEntitiesWithMap = withQueryMap(getRoleEntities, {S, M});
        static inline const auto getRolePermissionsWithMap = withQueryMap(getRolePermissions, {S, M});
    };

    explicit RolesApi(apiclient::RestClient client) : client_(std::move(client)) {}

    using Segment = const std::string&;

    std::optional<model::RolePageWToken> getRoles(const Text& pageToken, const Int& count, const Text& roleName,
                                                  const Text& resource) const;
    std::optional<model::RolePageWToken> getRoles(const QueryMap& query) const;
    std::optional<model::RolePageWToken> getMyRoles(const Text& pageToken, const Int& count) const;
    std::optional<model::RolePageWToken> getMyRoles(const QueryMap& query) const;
    std::optional<model::Role> getRole(Segment role) const;
    std::optional<model::AccessFilter> getRoleAccessFilter(Segment role) const;
    std::optional<model::RoleEntityPageWToken> getRoleEntities(Segment role, const Text& pageToken,
                                                               const Int& count) const;
    std::optional<model::RoleEntityPageWToken> getRoleEntities(Segment role, const QueryMap& query) const;
    std::optional<model::RoleEntity> getRoleEntity(Segment role, Segment entity) const;
    // A POST with a zero-length body.
    void addRoleEntity(Segment role, Segment entity) const;
    void deleteRoleEntity(Segment role, Segment entity) const;
    std::optional<model::ActivePermission> getRolePermission(Segment role, Segment permission) const;
    std::optional<model::PermissionPageWToken> getRolePermissions(Segment role, const Text& pageToken,
                                                                  const Int& count) const;
    std::optional<model::PermissionPageWToken> getRolePermissions(Segment role, const QueryMap& query) const;

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
