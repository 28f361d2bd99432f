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
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The members of a realm: users, apps and cars, with the details of every kind.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The account state of a member that is a user.
enum class MemberStateEnum { DELETED, DISABLED, LOCKED, ENABLED };
BOOST_DESCRIBE_ENUM(MemberStateEnum, DELETED, DISABLED, LOCKED, ENABLED)
constexpr auto enumWireTexts(MemberStateEnum) {
    return base::text::wireTextsInLowerCase<MemberStateEnum>();
}

// The fields of a user as a member, here and in the group service's records, with its realm as a `RealmInfo`.
template <class RealmInfo>
struct UserDetailFields {
    using FieldSetOf = UserDetailFields;
    using StateEnum = MemberStateEnum;

    std::optional<std::string> userId;
    std::optional<std::string> userZri;
    std::optional<std::string> realm;
    std::optional<std::string> firstname;
    std::optional<std::string> lastname;
    std::optional<std::string> email;
    std::optional<StateEnum> state;
    std::optional<RealmInfo> realmInfo;
    std::optional<std::vector<std::string>> roles;
    bool operator==(const UserDetailFields&) const = default;

    BOOST_DESCRIBE_CLASS(UserDetailFields, (),
                         (userId, userZri, realm, firstname, lastname, email, state, realmInfo, roles), (), ())
};

// The fields of an app as a member, after those of `Head`: here and in the group service's records.
template <class Head>
struct AppDetailFields : Head {
    using FieldSetOf = AppDetailFields;
    using StatusEnum = AppInfo::StatusEnum;

    std::optional<std::string> clientId;
    std::optional<std::string> clientZri;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> ownerId;
    std::optional<std::string> ownerZri;
    std::optional<std::string> defaultScope;
    std::optional<bool> isRestrictedScope;
    std::optional<bool> appCreationEnabled;
    std::optional<bool> alwaysProjectScope;
    std::optional<StatusEnum> status;
    bool operator==(const AppDetailFields&) const = default;

    BOOST_DESCRIBE_CLASS(AppDetailFields, (Head),
                         (clientId, clientZri, name, description, ownerId, ownerZri, defaultScope, isRestrictedScope,
                          appCreationEnabled, alwaysProjectScope, status),
                         (), ())
};

// The fields of a user as a realm member: a realm member has its time of creation before its app fields.
struct RealmUserFields : UserDetailFields<CompactRealmInfo> {
    using FieldSetOf = RealmUserFields;
    std::optional<std::int64_t> createdTime;  // milliseconds since 1970
    bool operator==(const RealmUserFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(RealmUserFields, (UserDetailFields<CompactRealmInfo>), (createdTime))

// The details of a member; which fields the service fills depends on the member's kind.
struct RealmMemberInfo : AppDetailFields<RealmUserFields> {
    static constexpr std::string_view className = "RealmMemberInfo";
    std::optional<std::string> carId;
    bool operator==(const RealmMemberInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(RealmMemberInfo, (AppDetailFields<RealmUserFields>), (carId))

// The kinds of realm member.
enum class RealmMemberEntityTypeEnum { USER, APP, CAR };
BOOST_DESCRIBE_ENUM(RealmMemberEntityTypeEnum, USER, APP, CAR)
constexpr auto enumWireTexts(RealmMemberEntityTypeEnum) {
    return base::text::wireTextsInLowerCase<RealmMemberEntityTypeEnum>();
}

// One member of a realm.
using RealmMember = MemberOf<RealmMemberEntityTypeEnum, RealmMemberInfo, "RealmMember">;

// One page of members; it declares its paging fields itself.
using RealmMemberPageWToken = records::CountedPage<RealmMember, "RealmMemberPageWToken">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
