#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Records that travel only on the realm operations that no command calls: invitations, limits and invitation
// targets. Values whose shape the service does not fix are kept as JSON.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The person invited into a realm, in the invitation, the stored one and the listed one.
struct InviteeFields {
    using FieldSetOf = InviteeFields;
    std::optional<std::string> emailAddress;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    bool operator==(const InviteeFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(InviteeFields, (), (emailAddress, firstName, lastName))

// The person to invite into a realm and what the invitation grants, in the invitation and in the stored one.
struct InviteFields : InviteeFields {
    using FieldSetOf = InviteFields;
    std::optional<boost::json::value> roles;
    std::optional<std::vector<std::string>> groupZris;
    bool operator==(const InviteFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(InviteFields, (InviteeFields), (roles, groupZris))

using RealmAuthorizationInvite = records::NamedRecord<InviteFields, "RealmAuthorizationInvite">;

// A stored invitation.
struct RealmAuthInviteResponse : records::ZriReference, InviteFields {
    static constexpr std::string_view className = "RealmAuthInviteResponse";
    std::optional<std::string> creatorZri;
    std::optional<std::string> realmZri;
    std::optional<std::int64_t> createdTime;  // milliseconds since 1970
    std::optional<std::int64_t> updatedTime;
    bool operator==(const RealmAuthInviteResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RealmAuthInviteResponse, (records::ZriReference, InviteFields),
                      (creatorZri, realmZri, createdTime, updatedTime))

// One page of the realm's limits.
struct RealmLimitPageWithToken {
    static constexpr std::string_view className = "RealmLimitPageWithToken";
    std::optional<std::int32_t> limit;
    std::optional<std::string> pageToken;
    std::optional<std::int32_t> total;
    std::optional<std::vector<boost::json::value>> items;
    bool operator==(const RealmLimitPageWithToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(RealmLimitPageWithToken, (), (limit, pageToken, total, items))

// What an invitation of the realm may target.
struct InviteTargets {
    static constexpr std::string_view className = "InviteTargets";
    std::optional<boost::json::value> targets;
    bool operator==(const InviteTargets&) const = default;
};
BOOST_DESCRIBE_STRUCT(InviteTargets, (), (targets))

}  // namespace ostrel::platform::cli::aaa::project::management::model
