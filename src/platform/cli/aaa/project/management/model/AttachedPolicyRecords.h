#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Permissions in force and the policies and plans attached to realms, members, groups and projects.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The fields of one permission, here and in the permissions of a resource policy.
struct PermissionFields {
    using FieldSetOf = PermissionFields;
    enum class EffectEnum { ALLOW, DENY };
    BOOST_DESCRIBE_NESTED_ENUM(EffectEnum, ALLOW, DENY)
    friend constexpr auto enumWireTexts(EffectEnum) { return base::text::wireTextsInLowerCase<EffectEnum>(); }

    std::optional<std::string> id;  // "PERM-..."
    std::optional<std::string> action;
    std::optional<EffectEnum> effect;
    std::optional<std::string> serviceId;
    std::optional<std::string> resource;
    bool operator==(const PermissionFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PermissionFields, (), (id, action, effect, serviceId, resource))

// One permission; read-only (only an answer fills it).
using ActivePermission = records::NamedRecord<PermissionFields, "ActivePermission">;

// One attached project policy; a policy of the platform itself lives below the policy type "ostrel-platform".
struct AttachedPolicy {
    static constexpr std::string_view className = "AttachedPolicy";
    std::optional<std::string> policy;
    bool operator==(const AttachedPolicy&) const = default;
};
BOOST_DESCRIBE_STRUCT(AttachedPolicy, (), (policy))

// The project policies attached to a project or to one of its members.
struct AttachedPolicies {
    static constexpr std::string_view className = "AttachedPolicies";
    std::optional<std::vector<AttachedPolicy>> policies;
    bool operator==(const AttachedPolicies&) const = default;
};
BOOST_DESCRIBE_STRUCT(AttachedPolicies, (), (policies))

// A policy attached to a realm, a member, a group or a plan.
struct AttachedUnscopedPolicy {
    static constexpr std::string_view className = "AttachedUnscopedPolicy";
    std::optional<std::string> zri;
    std::optional<std::string> serviceId;
    bool operator==(const AttachedUnscopedPolicy&) const = default;
};
BOOST_DESCRIBE_STRUCT(AttachedUnscopedPolicy, (), (zri, serviceId))

// A plan attached to a realm or a member.
struct AttachedUnscopedPlan {
    static constexpr std::string_view className = "AttachedUnscopedPlan";
    std::optional<std::string> zri;
    std::optional<std::vector<std::string>> externalIds;  // absent when the attachment has none
    bool operator==(const AttachedUnscopedPlan&) const = default;
};
BOOST_DESCRIBE_STRUCT(AttachedUnscopedPlan, (), (zri, externalIds))

// A resource plan attached to a realm.
struct AttachedResourcePlan {
    static constexpr std::string_view className = "AttachedResourcePlan";
    std::optional<std::string> zri;
    std::optional<std::string> externalId;  // the empty text is valid: resources made linkable directly
    // The effective subresources of each resource policy of the plan, by the policy's resource name.
    std::optional<std::map<std::string, std::vector<std::string>>> subresources;
    std::optional<base::json::ZonedDateTime> expiresAt;
    bool operator==(const AttachedResourcePlan&) const = default;
};
BOOST_DESCRIBE_STRUCT(AttachedResourcePlan, (), (zri, externalId, subresources, expiresAt))

// A resource policy of a resource plan.
using AttachedResourcePolicy = records::NamedRecord<records::ZriReference, "AttachedResourcePolicy">;

// Pages paged by a limit; `pageToken` is present only when another page follows, and an answer without "items" reads
// as a page without items.
using AttachedUnscopedPolicyPageWithToken =
    records::LimitedPage<AttachedUnscopedPolicy, "AttachedUnscopedPolicyPageWithToken">;

using AttachedUnscopedPlanPageWithToken =
    records::LimitedPage<AttachedUnscopedPlan, "AttachedUnscopedPlanPageWithToken">;

using AttachedResourcePlanPageWithToken =
    records::LimitedPage<AttachedResourcePlan, "AttachedResourcePlanPageWithToken">;

using AttachedResourcePolicyPageWithToken =
    records::LimitedPage<AttachedResourcePolicy, "AttachedResourcePolicyPageWithToken">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
