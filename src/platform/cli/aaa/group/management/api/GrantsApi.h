#pragma once

#include "platform/cli/aaa/group/management/model/GrantRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::group::management::api {

// The grants of actions on resources to users, apps and groups (built with GroupManagementClientFactory). Every path
// value is sent as one percent-encoded segment: a "/" in a resource name or an entity id stays "%2F" and a lone "."
// or ".." is encoded, so no value can move the call to another path.
struct GrantsApi : apiclient::RestInterface {
    static inline const Declare declare{"GrantsApi", ACCEPT_JSON};
    static constexpr const char* ACTION_PATH = "/grants/resources/{resourceZri}/entities/{entityId}/actions/{actionId}";

    static inline const auto addGrant = declare.post<model::EntityGrant>(
        "addGrant", ACTION_PATH, path("resourceZri"), path("entityId"), path("actionId"), text("entityType"));
    static inline const auto getGrant = declare.get<model::EntityGrant>(
        "getGrant", ACTION_PATH, path("resourceZri"), path("entityId"), path("actionId"), text("entityType"));
    static inline const auto removeGrant = declare.del("removeGrant", ACTION_PATH, path("resourceZri"),
                                                       path("entityId"), path("actionId"), text("entityType"));
    // Everything that the entity holds on the resource.
    static inline const auto getGrants =
        declare.get<model::EntityGrant>("getGrants", "/grants/resources/{resourceZri}/entities/{entityId}",
                                        path("resourceZri"), path("entityId"), text("entityType"));
    static inline const auto listGrants = declare.get<model::EntityGrantsList>(
        "listGrants", "/grants/resources/{resourceZri}/entities", path("resourceZri"), text("entityType"),
        flag("includeCrossRealmGrants"), text("pageToken"), number("count"));
};

}  // namespace ostrel::platform::cli::aaa::group::management::api
