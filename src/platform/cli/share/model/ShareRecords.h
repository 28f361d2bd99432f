#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "platform/cli/aaa/model/AuthorizationRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Bodies and answers of the sharing API. Required fields are always written, as null when absent.
namespace ostrel::platform::cli::share::model {

using records::jsonFormat;

// One permission to grant.
struct NewPermission {
    static constexpr std::string_view className = "NewPermission";
    enum class EffectEnum { ALLOW, DENY };
    BOOST_DESCRIBE_NESTED_ENUM(EffectEnum, ALLOW, DENY)
    friend constexpr auto enumWireTexts(EffectEnum) { return base::text::wireTextsInLowerCase<EffectEnum>(); }

    static constexpr std::string_view jsonAlwaysWritten[] = {"action", "effect"};
    std::optional<std::string> action;
    std::optional<EffectEnum> effect;
    std::optional<std::string> resource;  // a pattern may cover several resources
    std::optional<std::string> serviceId;
    bool operator==(const NewPermission&) const = default;
};
BOOST_DESCRIBE_STRUCT(NewPermission, (), (action, effect, resource, serviceId))

// Body of the three share operations.
struct NewPermissions {
    static constexpr std::string_view className = "NewPermissions";
    static constexpr std::string_view jsonDefaults[] = {"permissions"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"permissions"};
    std::optional<std::vector<NewPermission>> permissions = std::vector<NewPermission>{};
    bool operator==(const NewPermissions&) const = default;
};
BOOST_DESCRIBE_STRUCT(NewPermissions, (), (permissions))

struct User {
    static constexpr std::string_view className = "User";
    static constexpr std::string_view jsonAlwaysWritten[] = {"userId", "email"};
    std::optional<std::string> userId;  // the invitation's while the user is only invited
    std::optional<std::string> realm;
    std::optional<std::string> email;
    std::optional<std::string> firstname;
    std::optional<std::string> lastname;
    std::optional<std::string> url;
    std::optional<std::string> clientData;
    std::optional<std::string> zri;
    bool operator==(const User&) const = default;
};
BOOST_DESCRIBE_STRUCT(User, (), (userId, realm, email, firstname, lastname, url, clientData, zri))

struct RoleResponse {
    static constexpr std::string_view className = "RoleResponse";
    static constexpr std::string_view jsonAlwaysWritten[] = {"name"};
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> value;
    bool operator==(const RoleResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RoleResponse, (), (id, name, value))

// One permission held by a user or an app.
struct PermissionsResponse : aaa::model::PermissionHeadFields {
    static constexpr std::string_view className = "PermissionsResponse";
    std::optional<base::json::ZonedDateTime> expiresAt;
    std::optional<std::string> serviceId;
    std::optional<std::string> contractId;
    std::optional<std::string> customerId;
    bool operator==(const PermissionsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(PermissionsResponse, (aaa::model::PermissionHeadFields),
                      (expiresAt, serviceId, contractId, customerId))

// The result of sharing with a user: the user's authorization.
struct AuthorizationResponse {
    static constexpr std::string_view className = "AuthorizationResponse";
    enum class StatusEnum { CREATED, INVITED, ACTIVE, INACTIVE };
    BOOST_DESCRIBE_NESTED_ENUM(StatusEnum, CREATED, INVITED, ACTIVE, INACTIVE)
    friend constexpr auto enumWireTexts(StatusEnum) { return base::text::wireTextsInLowerCase<StatusEnum>(); }

    std::optional<User> user;
    std::optional<std::vector<RoleResponse>> roles;
    std::optional<std::vector<PermissionsResponse>> permissions;
    std::optional<StatusEnum> status;
    std::optional<std::string> creatorUserId;
    std::optional<std::string> creatorClientId;
    std::optional<std::int64_t> createdTime;  // seconds since 1970
    std::optional<std::int64_t> updatedTime;
    bool operator==(const AuthorizationResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(AuthorizationResponse, (),
                      (user, roles, permissions, status, creatorUserId, creatorClientId, createdTime, updatedTime))

// The app of an authorization; unlike the authorization service, this one leaves an absent status out.
struct App : aaa::model::AuthorizedAppFields {
    static constexpr std::string_view className = "App";
    bool operator==(const App&) const = default;
};
BOOST_DESCRIBE_STRUCT(App, (aaa::model::AuthorizedAppFields), ())

// A policy attached to a principal.
struct PolicyLink : aaa::model::PolicyLinkFields {
    static constexpr std::string_view className = "PolicyLink";
    std::optional<std::string> serviceId;
    std::optional<bool> allowUpdates;
    bool operator==(const PolicyLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(PolicyLink, (aaa::model::PolicyLinkFields), (serviceId, allowUpdates))

using Policy = aaa::model::Policy;

struct PlanLink {
    static constexpr std::string_view className = "PlanLink";
    static constexpr std::string_view jsonAlwaysWritten[] = {"id", "planId"};
    std::optional<std::string> id;
    std::optional<std::string> planId;
    std::optional<std::vector<Policy>> policies;
    std::optional<bool> allowUpdates;
    bool operator==(const PlanLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(PlanLink, (), (id, planId, policies, allowUpdates))

// The result of sharing with an app.
using AppAuthorizationResponse =
    aaa::model::AppAuthorizationOf<App, PermissionsResponse, PolicyLink, PlanLink, "AppAuthorizationResponse">;

// One permission of a group.
struct Permission {
    static constexpr std::string_view className = "Permission";
    std::optional<std::string> id;
    std::optional<std::string> serviceId;
    std::optional<std::string> contractId;
    std::optional<std::string> customerId;
    std::optional<std::string> resource;
    std::optional<std::string> action;
    std::optional<std::string> effect;
    bool operator==(const Permission&) const = default;
};
BOOST_DESCRIBE_STRUCT(Permission, (), (id, serviceId, contractId, customerId, resource, action, effect))

// The result of sharing with a group.
struct GroupPermissions {
    static constexpr std::string_view className = "GroupPermissions";
    std::optional<std::string> name;
    std::optional<std::string> customerId;
    std::optional<std::string> ownerId;
    std::optional<std::string> scope;
    std::optional<std::vector<Permission>> permissions;
    std::optional<std::vector<PolicyLink>> policies;
    std::optional<std::string> description;
    bool operator==(const GroupPermissions&) const = default;
};
BOOST_DESCRIBE_STRUCT(GroupPermissions, (), (name, customerId, ownerId, scope, permissions, policies, description))

}  // namespace ostrel::platform::cli::share::model
