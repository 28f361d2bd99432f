#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Grants of the group-management service: what a user, an app or a group may do on one resource. Every field is
// optional and left out when absent.
namespace ostrel::platform::cli::aaa::group::management::model {

using records::jsonFormat;

// Which user, app or group an entity is; read-only. `type` is plain text ("user", "app", "group", or whatever the
// service sends).
struct EntityId {
    static constexpr std::string_view className = "EntityId";
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> realmZri;
    std::optional<std::string> type;
    bool operator==(const EntityId&) const = default;
};
BOOST_DESCRIBE_STRUCT(EntityId, (), (id, zri, realmZri, type))

// One permission in force; read-only.
struct ActivePermission {
    static constexpr std::string_view className = "ActivePermission";
    enum class EffectEnum { ALLOW, DENY };
    BOOST_DESCRIBE_NESTED_ENUM(EffectEnum, ALLOW, DENY)
    friend constexpr auto enumWireTexts(EffectEnum) {
        using E = EffectEnum;
        return base::text::wireTexts<E>({{E::ALLOW, "allow"}, {E::DENY, "deny"}});
    }

    std::optional<std::string> id;  // "PERM-..."
    std::optional<std::string> action;
    std::optional<EffectEnum> effect;
    std::optional<std::string> serviceId;
    std::optional<std::string> resource;
    bool operator==(const ActivePermission&) const = default;
};
BOOST_DESCRIBE_STRUCT(ActivePermission, (), (id, action, effect, serviceId, resource))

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
