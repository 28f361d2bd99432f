#pragma once

#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The members of a realm on the project-management service (built with ProjectsClientFactory); the realm is a
// resource name sent as one path segment.
struct RealmMemberApi : apiclient::RestInterface {
    static inline const Declare declare{"RealmMemberApi", ACCEPT_JSON};

    // The apps of the realm; callers give "app" as the entity type.
    static inline const auto getRealmApps = declare.get<model::RealmMemberPageWToken>(
        "getRealmApps", "/realms/{realm}/members", path("realm"), text("entityType"), text("pageToken"));
    // The users of the realm; callers give "user" as the entity type.
    static inline const auto getRealmUsers = declare.get<model::RealmMemberPageWToken>(
        "getRealmUsers", "/realms/{realm}/members", path("realm"), text("entityType"), text("pageToken"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
