#pragma once

#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The roles of a realm: who holds them, their permissions and their access filter ("me" stands for the signed-in
// caller).
struct RolesApi : apiclient::RestInterface {
    static inline const Declare declare{"RolesApi", ACCEPT_JSON};

    static inline const auto getRoles = declare.get<model::RolePageWToken>(
        "getRoles", "/roles", text("pageToken"), number("count"), text("roleName"), text("resource"));
    static inline const auto getMyRoles =
        declare.get<model::RolePageWToken>("getMyRoles", "/roles/me", text("pageToken"), number("count"));
    static inline const auto getRole = declare.get<model::Role>("getRole", "/roles/{role}", path("role"));
    static inline const auto getRoleAccessFilter =
        declare.get<model::AccessFilter>("getRoleAccessFilter", "/roles/{role}/filter", path("role"));
    static inline const auto getRoleEntities = declare.get<model::RoleEntityPageWToken>(
        "getRoleEntities", "/roles/{role}/entities", path("role"), text("pageToken"), number("count"));
    static inline const auto getRoleEntity = declare.get<model::RoleEntity>(
        "getRoleEntity", "/roles/{role}/entities/{entity}", path("role"), path("entity"));
    // A POST with a zero-length body.
    static inline const auto addRoleEntity =
        declare.post("addRoleEntity", "/roles/{role}/entities/{entity}", path("role"), path("entity"));
    static inline const auto deleteRoleEntity =
        declare.del("deleteRoleEntity", "/roles/{role}/entities/{entity}", path("role"), path("entity"));
    static inline const auto getRolePermission = declare.get<model::ActivePermission>(
        "getRolePermission", "/roles/{role}/permissions/{permission}", path("role"), path("permission"));
    static inline const auto getRolePermissions = declare.get<model::PermissionPageWToken>(
        "getRolePermissions", "/roles/{role}/permissions", path("role"), text("pageToken"), number("count"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
