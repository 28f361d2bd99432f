#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/CrossRealmTrustRecords.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Grants of the group-management service: what a user, an app or a group may do on one resource. Every field is
// optional and left out when absent.
namespace ostrel::platform::cli::aaa::group::management::model {

using records::jsonFormat;

// Which user, app or group an entity is, and one permission in force: the project service's records (read-only).
using EntityId = project::management::model::EntityId;
using ActivePermission = project::management::model::ActivePermission;

// What one entity holds on one resource. The service fills the one of `user`, `app` and `group` that matches the
// entity's kind; `permissions` is read-only. An entry of the cross-realm form (identification and permissions only)
// is the same record with none of the three.
struct EntityGrant {
    static constexpr std::string_view className = "EntityGrant";
    std::optional<EntityId> entityId;
    std::optional<UserInfo> user;
    std::optional<AppInfo> app;
    std::optional<GroupInfo> group;
    std::optional<std::vector<ActivePermission>> permissions;
    bool operator==(const EntityGrant&) const = default;
};
BOOST_DESCRIBE_STRUCT(EntityGrant, (), (entityId, user, app, group, permissions))

// One page of the entities that hold grants on a resource; read-only.
using EntityGrants = records::CountedPage<EntityGrant, "EntityGrants">;

// The answer of GrantsApi::listGrants: the keys of EntityGrants. With cross-realm grants asked for, the entries come
// in the cross-realm form, which EntityGrant holds as well.
using EntityGrantsList = records::CountedPage<EntityGrant, "EntityGrantsList">;

// A page of the permissions of a role.
using PermissionPageWToken = records::CountedPage<ActivePermission, "PermissionPageWToken">;

}  // namespace ostrel::platform::cli::aaa::group::management::model
