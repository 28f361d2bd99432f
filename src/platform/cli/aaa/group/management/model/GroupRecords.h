#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Groups, their members, roles and role holders of the group-management service, and the entity details of a grant.
// Required fields are always written, as null when absent; the other fields are left out when absent. Fields that
// only an answer fills (the service's identifiers, the entity details) are marked "read-only"; the client never sets
// them.
namespace ostrel::platform::cli::aaa::group::management::model {

using records::jsonFormat;

// One sign-in method that a realm allows.
struct CompactRealmInfoAllowedLogins : project::management::model::AllowedLoginFields {
    static constexpr std::string_view className = "CompactRealmInfoAllowedLogins";
    static constexpr std::string_view jsonAlwaysWritten[] = {"method"};
    bool operator==(const CompactRealmInfoAllowedLogins&) const = default;
};
BOOST_DESCRIBE_STRUCT(CompactRealmInfoAllowedLogins, (project::management::model::AllowedLoginFields), ())

// A realm in short. `realmId`, `realm` and `name` are read-only.
struct CompactRealmInfo : project::management::model::CompactRealmInfoFields<CompactRealmInfoAllowedLogins> {
    static constexpr std::string_view className = "CompactRealmInfo";
    static constexpr std::string_view jsonAlwaysWritten[] = {"realmId", "realm", "name", "inviteOnly", "enabled"};
    bool operator==(const CompactRealmInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(CompactRealmInfo,
                      (project::management::model::CompactRealmInfoFields<CompactRealmInfoAllowedLogins>), ())

// A group; the group service writes an absent `name` as null.
struct Group : project::management::model::GroupFields {
    static constexpr std::string_view className = "Group";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    bool operator==(const Group&) const = default;
};
BOOST_DESCRIBE_STRUCT(Group, (project::management::model::GroupFields), ())

// The account state and the app status of a member or role holder: those of a realm member and of an app.
using MemberStateEnum = project::management::model::MemberStateEnum;
using MemberStatusEnum = project::management::model::AppInfo::StatusEnum;

// The details of a user or an app as a group member or a role holder: the service fills the keys of the kind. Only
// `realmInfo` and `roles` are settable.
using UserDetailFields = project::management::model::UserDetailFields<CompactRealmInfo>;

using MemberDetailFields = project::management::model::AppDetailFields<UserDetailFields>;

// The details of a group member: a user, an app or an invitation.
struct GroupMemberInfo : MemberDetailFields {
    static constexpr std::string_view className = "GroupMemberInfo";
    std::optional<std::string> inviteId;
    std::optional<std::string> inviteZri;
    bool operator==(const GroupMemberInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(GroupMemberInfo, (MemberDetailFields), (inviteId, inviteZri))

// One member of a group.
using GroupMember = project::management::model::GroupMemberOf<GroupMemberInfo>;

// The details of a role holder (a user or an app).
struct RoleEntityInfo : MemberDetailFields {
    static constexpr std::string_view className = "RoleEntityInfo";
    bool operator==(const RoleEntityInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(RoleEntityInfo, (MemberDetailFields), ())

// One holder of a role.
using RoleEntity = project::management::model::RoleEntityOf<RoleEntityInfo>;

// The details of a user in a grant. Only `realmInfo` and `roles` are settable.
struct UserInfo : UserDetailFields {
    static constexpr std::string_view className = "UserInfo";
    bool operator==(const UserInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(UserInfo, (UserDetailFields), ())

// The details of an app in a grant, as the project-management service has them. Only `roles` is settable.
using AppInfo = project::management::model::AppInfo;

// The details of a group in a grant; read-only.
struct GroupInfo {
    static constexpr std::string_view className = "GroupInfo";
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> name;
    bool operator==(const GroupInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(GroupInfo, (), (id, zri, name))

// A role, scoped to a group or a realm: the project service's record.
using Role = project::management::model::Role;

// The pages paged by a count: `total`, `pageToken` (absent on the last page) and `count` are read-only, the entries
// are under `data`.
using GroupPageWToken = records::CountedPage<Group, "GroupPageWToken">;

using GroupMemberPageWToken = records::CountedPage<GroupMember, "GroupMemberPageWToken">;

using RolePageWToken = records::CountedPage<Role, "RolePageWToken">;

using RoleEntityPageWToken = records::CountedPage<RoleEntity, "RoleEntityPageWToken">;

}  // namespace ostrel::platform::cli::aaa::group::management::model
