#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Groups and group members of the project-management service.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The fields of a group, here and in the group service's records. `id`, `zri` and `realm` are read-only; the service
// checks the characters of `name` and `description`, the client sends them unchanged.
struct GroupFields {
    using FieldSetOf = GroupFields;
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> name;
    std::optional<std::string> realm;
    std::optional<std::string> description;
    bool operator==(const GroupFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(GroupFields, (), (id, zri, name, realm, description))

// One group.
struct Group : GroupFields {
    static constexpr std::string_view className = "Group";
    bool operator==(const Group&) const = default;
};
BOOST_DESCRIBE_STRUCT(Group, (GroupFields), ())

// One page of groups; `total`, `pageToken` (absent on the last page) and `count` are read-only.
using GroupPageWToken = records::CountedPage<Group, "GroupPageWToken">;

// One member of a group or of a realm: its kind (`EntityType`) and its details as `Info`.
template <class EntityType, class Info, base::text::FixedText Name>
struct MemberOf {
    static constexpr std::string_view className = Name.view();
    using EntityTypeEnum = EntityType;

    std::optional<std::string> memberZri;
    std::optional<EntityTypeEnum> entityType;
    std::optional<Info> info;
    bool operator==(const MemberOf&) const = default;
    BOOST_DESCRIBE_CLASS(MemberOf, (), (memberZri, entityType, info), (), ())
};

// The kinds of group member: a user, an app or an invitation.
enum class GroupMemberEntityTypeEnum { USER, APP, INVITE };
BOOST_DESCRIBE_ENUM(GroupMemberEntityTypeEnum, USER, APP, INVITE)
constexpr auto enumWireTexts(GroupMemberEntityTypeEnum) {
    return base::text::wireTextsInLowerCase<GroupMemberEntityTypeEnum>();
}

// One member of a group, with its details as `Info` (the group service reads them into a record; here they are the
// service's JSON as it is).
template <class Info>
using GroupMemberOf = MemberOf<GroupMemberEntityTypeEnum, Info, "GroupMember">;
using GroupMember = GroupMemberOf<boost::json::value>;

// One page of group members.
using GroupMemberPageWToken = records::CountedPage<GroupMember, "GroupMemberPageWToken">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
