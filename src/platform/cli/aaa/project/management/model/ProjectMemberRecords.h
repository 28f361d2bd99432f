#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Answers of the project-membership, role-entity and resource-to-project operations of the project-management
// service, and the platform's resource types.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// One member of a project.
struct ProjectMember {
    static constexpr std::string_view className = "ProjectMember";
    enum class IdentityTypeEnum { USER, APP, GROUP };
    BOOST_DESCRIBE_NESTED_ENUM(IdentityTypeEnum, USER, APP, GROUP)
    friend constexpr auto enumWireTexts(IdentityTypeEnum) {
        return base::text::wireTextsInLowerCase<IdentityTypeEnum>();
    }

    std::optional<std::string> project;
    std::optional<std::string> member;
    std::optional<IdentityTypeEnum> identityType;
    std::optional<boost::json::value> info;  // the member's details as the service gives them
    bool operator==(const ProjectMember&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProjectMember, (), (project, member, identityType, info))

// One page of project members; without a total when only identities were asked for.
using ProjectMemberListWithPageToken = TokenPage<ProjectMember, "ProjectMemberListWithPageToken">;

// One entity (a user or an app) that holds a role, with its details as `Info` (the group service reads them into a
// record; here they are the service's JSON as it is).
template <class Info>
struct RoleEntityOf {
    static constexpr std::string_view className = "RoleEntity";
    enum class EntityTypeEnum { USER, APP };
    BOOST_DESCRIBE_NESTED_ENUM(EntityTypeEnum, USER, APP)
    friend constexpr auto enumWireTexts(EntityTypeEnum) { return base::text::wireTextsInLowerCase<EntityTypeEnum>(); }

    std::optional<std::string> entityZri;
    std::optional<EntityTypeEnum> entityType;
    std::optional<Info> info;
    bool operator==(const RoleEntityOf&) const = default;
    BOOST_DESCRIBE_CLASS(RoleEntityOf, (), (entityZri, entityType, info), (), ())
};
using RoleEntity = RoleEntityOf<boost::json::value>;

// One page of role entities.
struct RoleEntityPageWToken : PageWToken {
    static constexpr std::string_view className = "RoleEntityPageWToken";
    std::optional<std::vector<RoleEntity>> data;
    bool operator==(const RoleEntityPageWToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(RoleEntityPageWToken, (PageWToken), (data))

// One project that a resource belongs to or is referenced by. Never equal to a plain project record.
struct ResourceProjectResponse : ProjectResponse {
    static constexpr std::string_view className = "ResourceProjectResponse";
    std::optional<ResourceRelation> relation;
    std::optional<std::vector<std::string>> allowedActions;
    bool operator==(const ResourceProjectResponse&) const = default;
    friend bool operator==(const ProjectResponse&, const ResourceProjectResponse&) { return false; }
};
BOOST_DESCRIBE_STRUCT(ResourceProjectResponse, (ProjectResponse), (relation, allowedActions))

// One page of the projects of a resource.
using ResourceProjectListWithPageToken = TokenPage<ResourceProjectResponse, "ResourceProjectListWithPageToken">;

// The resource types of the platform, by their names. No JSON type.
enum class Type {
    CATALOG,
    PIPELINE,
    PIPELINE_TEMPLATE,
    SCHEMA,
    ARTIFACT,
    FLOW,
    FLOW_PATTERN,
    SERVICE,
    RESOURCE_POLICY,
    CONNECTOR,
    ROUTING_CUSTOMIZATION,
    SEARCH_CUSTOMIZATION,
    LASTMILE,
    TRACKING,
    ADMINPORTAL,
    DATA_SUBSCRIPTION
};
BOOST_DESCRIBE_ENUM(Type, CATALOG, PIPELINE, PIPELINE_TEMPLATE, SCHEMA, ARTIFACT, FLOW, FLOW_PATTERN, SERVICE,
                    RESOURCE_POLICY, CONNECTOR, ROUTING_CUSTOMIZATION, SEARCH_CUSTOMIZATION, LASTMILE, TRACKING,
                    ADMINPORTAL, DATA_SUBSCRIPTION)
constexpr auto enumWireTexts(Type) {
    return base::text::wireTextsInOrder<Type>({"catalog", "pipeline", "pipeline-template", "schema", "artifact", "flow",
                                               "flow-pattern", "service", "resource-policy", "connector",
                                               "routing-customization", "search-customization", "lastmile", "tracking",
                                               "adminportal", "data-subscription"});
}

// The resource type of a name, letter case ignored, nothing trimmed; "Unexpected value 'text'" for any other.
inline Type typeFromValue(std::string_view text) {
    return records::fromValue<Type>(text, base::text::LetterCase::Ignore);
}

}  // namespace ostrel::platform::cli::aaa::project::management::model
