#pragma once

#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::group::management::api {

// The holders of a role of the group-management service (built with GroupManagementClientFactory); `{role}` is the
// role's resource name, `{entity}` a user's or an app's, each one percent-encoded path segment.
struct RolesApi : apiclient::RestInterface {
    static inline const Declare declare{"RolesApi", ACCEPT_JSON};
    using RoleEntityPageWToken = model::RoleEntityPageWToken;

    static inline const auto getRoleEntities = declare.get<RoleEntityPageWToken>(
        "getRoleEntities", "/roles/{role}/entities", path("role"), text("pageToken"), number("count"));
    // A POST with a zero-length body.
    static inline const auto addRoleEntity =
        declare.post("addRoleEntity", "/roles/{role}/entities/{entity}", path("role"), path("entity"));
    static inline const auto deleteRoleEntity =
        declare.del("deleteRoleEntity", "/roles/{role}/entities/{entity}", path("role"), path("entity"));
};

}  // namespace ostrel::platform::cli::aaa::group::management::api
