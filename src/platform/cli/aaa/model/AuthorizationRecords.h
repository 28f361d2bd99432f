#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// What an app is authorized to do, as the account service's introspection answers it. Required fields are always
// written, as null when absent.
namespace ostrel::platform::cli::aaa::model {

using records::jsonFormat;

// The fields of an app in an authorization, here and in the sharing service's answers.
struct AuthorizedAppFields {
    using FieldSetOf = AuthorizedAppFields;
    std::optional<std::string> clientId;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> status;
    std::optional<std::string> zri;
    std::optional<std::string> realm;
    bool operator==(const AuthorizedAppFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(AuthorizedAppFields, (), (clientId, name, description, status, zri, realm))

// The app as the authorization service knows it (not the authentication service's App).
struct App : AuthorizedAppFields {
    static constexpr std::string_view className = "App";
    static constexpr std::string_view jsonAlwaysWritten[] = {"status"};
    bool operator==(const App&) const = default;
};
BOOST_DESCRIBE_STRUCT(App, (AuthorizedAppFields), ())

// The id, effect, action and resource of a permission, here and in the sharing service's answers.
struct PermissionHeadFields {
    using FieldSetOf = PermissionHeadFields;
    std::optional<std::string> id;
    std::optional<std::string> effect;
    std::optional<std::string> action;
    std::optional<std::string> resource;
    bool operator==(const PermissionHeadFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PermissionHeadFields, (), (id, effect, action, resource))

// One permission; `id` begins with "PERM-", `effect` is "Allow" or "Deny".
struct PermissionsResponse : PermissionHeadFields {
    static constexpr std::string_view className = "PermissionsResponse";
    static constexpr std::string_view jsonAlwaysWritten[] = {"customerId"};
    std::optional<std::string> serviceId;
    std::optional<std::string> contractId;
    std::optional<std::string> customerId;
    bool operator==(const PermissionsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(PermissionsResponse, (PermissionHeadFields), (serviceId, contractId, customerId))

// One policy contract inside a plan link (the sharing service's too).
struct Policy {
    static constexpr std::string_view className = "Policy";
    static constexpr std::string_view jsonAlwaysWritten[] = {"policyId"};
    std::optional<std::string> policyId;
    std::optional<std::string> contractId;
    bool operator==(const Policy&) const = default;
};
BOOST_DESCRIBE_STRUCT(Policy, (), (policyId, contractId))

struct PlanLink {
    static constexpr std::string_view className = "PlanLink";
    static constexpr std::string_view jsonDefaults[] = {"policyContracts"};
    static constexpr std::string_view jsonAlwaysWritten[] = {"id", "planId", "policyContracts"};
    std::optional<std::string> id;
    std::optional<std::string> planId;
    std::optional<std::vector<Policy>> policyContracts = std::vector<Policy>{};
    bool operator==(const PlanLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(PlanLink, (), (id, planId, policyContracts))

// A policy attached to an app, here and (with more fields) in the sharing service's answers.
struct PolicyLinkFields {
    using FieldSetOf = PolicyLinkFields;
    std::optional<std::string> id;
    std::optional<std::string> policyId;
    std::optional<std::string> contractId;
    bool operator==(const PolicyLinkFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PolicyLinkFields, (), (id, policyId, contractId))

using PolicyLink = records::NamedRecord<PolicyLinkFields, "PolicyLink">;

// An app's authorization: the app, its permissions and the policies and plans attached to it, each in the records of
// the service that answers (here and in the sharing service's answers); the lists start absent, not empty.
template <class AppRecord, class PermissionRecord, class PolicyRecord, class PlanRecord, base::text::FixedText Name>
struct AppAuthorizationOf {
    static constexpr std::string_view className = Name.view();
    std::optional<AppRecord> app;
    std::optional<std::vector<PermissionRecord>> permissions;
    std::optional<std::vector<PolicyRecord>> policies;
    std::optional<std::vector<PlanRecord>> plans;
    bool operator==(const AppAuthorizationOf&) const = default;
    BOOST_DESCRIBE_CLASS(AppAuthorizationOf, (), (app, permissions, policies, plans), (), ())
};

// The answer of both introspection operations.
using AuthorizationResponse =
    AppAuthorizationOf<App, PermissionsResponse, PolicyLink, PlanLink, "AuthorizationResponse">;

}  // namespace ostrel::platform::cli::aaa::model
