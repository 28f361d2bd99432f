#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/text/EnumText.h"
#include "platform/cli/aaa/model/ItemRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/apiclient/NamedRecord.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Project policies and the permissions of resource policies.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The fields of one permission of a policy: on one resource or on every resource of one type.
struct PolicyPermissionFields {
    using FieldSetOf = PolicyPermissionFields;
    std::optional<std::string> resource;
    std::optional<std::string> resourceType;
    std::optional<std::vector<std::string>> allowedActions;
    bool operator==(const PolicyPermissionFields&) const = default;
};
BOOST_DESCRIBE_STRUCT(PolicyPermissionFields, (), (resource, resourceType, allowedActions))

// One permission of a policy to create or update.
using ProjectPolicyRequestBodyPermissions =
    records::NamedRecord<PolicyPermissionFields, "ProjectPolicyRequestBodyPermissions">;

// Body of the policy create and update operations.
struct ProjectPolicyRequestBody {
    static constexpr std::string_view className = "ProjectPolicyRequestBody";
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::vector<ProjectPolicyRequestBodyPermissions>> permissions;
    bool operator==(const ProjectPolicyRequestBody&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectPolicyRequestBody, (), (id, name, description, permissions))

// One permission of a returned policy.
using ProjectPolicyResponsePermissions =
    records::NamedRecord<PolicyPermissionFields, "ProjectPolicyResponsePermissions">;

// One permission of a returned policy for actions that are not tied to resources.
struct ProjectPolicyResponseNonZriPermissions {
    static constexpr std::string_view className = "ProjectPolicyResponseNonZriPermissions";
    std::optional<std::string> resourceType;
    std::optional<std::vector<std::string>> allowedActions;
    bool operator==(const ProjectPolicyResponseNonZriPermissions&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectPolicyResponseNonZriPermissions, (), (resourceType, allowedActions))

// A policy as the service returns it.
struct ProjectPolicyResponse : ProjectHeadFields {
    static constexpr std::string_view className = "ProjectPolicyResponse";
    // Who provides the policy; also the values of the policy-type option and query key.
    enum class TypeEnum { CUSTOM, OSTREL_PLATFORM };
    BOOST_DESCRIBE_NESTED_ENUM(TypeEnum, CUSTOM, OSTREL_PLATFORM)
    friend constexpr auto enumWireTexts(TypeEnum) {
        return base::text::wireTextsInOrder<TypeEnum>({"custom", "ostrel-platform"});
    }

    std::optional<TypeEnum> type;
    std::optional<std::vector<ProjectPolicyResponsePermissions>> permissions;
    std::optional<std::vector<ProjectPolicyResponseNonZriPermissions>> nonZriPermissions;
    bool operator==(const ProjectPolicyResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectPolicyResponse, (ProjectHeadFields), (type, permissions, nonZriPermissions))

// One page of policies; it has no total.
using ProjectPolicyListResponse = aaa::model::UntotalledPage<ProjectPolicyResponse, "ProjectPolicyListResponse">;

// One permission of a resource policy.
struct PermissionWithSubresources : PermissionFields {
    static constexpr std::string_view className = "PermissionWithSubresources";
    std::optional<std::vector<std::string>> subresources;
    std::optional<base::json::ZonedDateTime> expiresAt;
    bool operator==(const PermissionWithSubresources&) const = default;
};
BOOST_DESCRIBE_STRUCT(PermissionWithSubresources, (PermissionFields), (subresources, expiresAt))

// One page of resource-policy permissions.
using PermissionWithSubresourcesPageWithToken =
    records::LimitedPage<PermissionWithSubresources, "PermissionWithSubresourcesPageWithToken">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
