#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/aaa/model/ItemRecords.h"
#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/aaa/project/management/model/ServiceInformation.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Resources of projects and realms, their links to projects and the resource types of the services.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// The relation of a resource to a project, as reported on resources and on link requests and their answers.
enum class Relation { HOME, REFERENCE };
BOOST_DESCRIBE_ENUM(Relation, HOME, REFERENCE)
constexpr auto enumWireTexts(Relation) {
    return base::text::wireTextsInLowerCase<Relation>();
}
using ResourceRelation = Relation;

// One resource as held by one project.
struct ResourceInProjectResponse {
    static constexpr std::string_view className = "ResourceInProjectResponse";
    // Why a link is not active.
    enum class InactiveReasonEnum {
        LINKABLERESOURCEMISSING,
        CROSSREALMTRUSTMISSING,
        RESOURCEHOMENOTFOUND,
        ACTIONNOTPERMITTED,
        RESOURCEHOMENOTREFERENCABLE,
        RESOURCELINKINACTIVE
    };
    BOOST_DESCRIBE_NESTED_ENUM(InactiveReasonEnum, LINKABLERESOURCEMISSING, CROSSREALMTRUSTMISSING,
                               RESOURCEHOMENOTFOUND, ACTIONNOTPERMITTED, RESOURCEHOMENOTREFERENCABLE,
                               RESOURCELINKINACTIVE)
    friend constexpr auto enumWireTexts(InactiveReasonEnum) {
        return base::text::wireTextsInOrder<InactiveReasonEnum>(
            {"linkableResourceMissing", "crossRealmTrustMissing", "resourceHomeNotFound", "actionNotPermitted",
             "resourceHomeNotReferencable", "resourceLinkInactive"});
    }

    std::optional<std::string> resource;
    std::optional<std::string> project;
    std::optional<std::string> type;
    std::optional<Relation> relation;
    std::optional<std::vector<std::string>> allowedActions;
    std::optional<bool> active;
    // An element that names no reason reads as absent.
    std::optional<std::vector<std::optional<InactiveReasonEnum>>> inactiveReason;
    std::optional<std::vector<LinkedOption>> linkedOptions;
    std::optional<std::string> forwardPolicyServiceZri;
    bool operator==(const ResourceInProjectResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceInProjectResponse, (),
                      (resource, project, type, relation, allowedActions, active, inactiveReason, linkedOptions,
                       forwardPolicyServiceZri))

// One page of the resources of a project.
using ResourceInProjectListWithPageToken =
    records::LimitedPage<ResourceInProjectResponse, "ResourceInProjectListWithPageToken">;

// Body of the request that links one resource to a project.
using ResourceLinkActionBody = records::NamedRecord<AllowedActionsFields, "ResourceLinkActionBody">;

// One resource of the realm with the ways in which it can be linked.
struct ResourceResponseDetailed {
    static constexpr std::string_view className = "ResourceResponseDetailed";
    std::optional<std::string> zri;
    std::optional<std::string> type;
    std::optional<std::string> home;
    std::optional<Relation> relation;
    std::optional<std::vector<std::string>> allowedActions;
    std::optional<bool> active;
    std::optional<std::vector<LinkOption>> linkOptions;
    bool operator==(const ResourceResponseDetailed&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceResponseDetailed, (), (zri, type, home, relation, allowedActions, active, linkOptions))

// One page of resources of the realm; it has no total.
using ResourceListDetailedWithPageToken =
    aaa::model::UntotalledPage<ResourceResponseDetailed, "ResourceListDetailedWithPageToken">;

// One resource to relate to a project, inside a batch request.
struct ResourceRelationRequest {
    static constexpr std::string_view className = "ResourceRelationRequest";
    std::optional<std::string> resource;
    std::optional<std::string> externalId;
    std::optional<std::string> type;
    std::optional<std::vector<std::string>> allowedActions;
    bool operator==(const ResourceRelationRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceRelationRequest, (), (resource, externalId, type, allowedActions))

// Body of the batch request (the service takes at most 20 items).
using ResourceRelationList = aaa::model::ItemList<ResourceRelationRequest, "ResourceRelationList">;

// One resource relation as created or reported.
struct ResourceRelationResponse {
    static constexpr std::string_view className = "ResourceRelationResponse";
    std::optional<std::string> resource;
    std::optional<std::string> externalId;
    std::optional<std::string> project;
    std::optional<std::string> type;
    std::optional<ResourceRelation> relation;
    std::optional<std::vector<std::string>> allowedActions;
    std::optional<std::vector<std::string>> subresources;
    std::optional<bool> createdOutsideProjects;
    std::optional<std::string> forwardPolicyServiceZri;
    bool operator==(const ResourceRelationResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceRelationResponse, (),
                      (resource, externalId, project, type, relation, allowedActions, subresources,
                       createdOutsideProjects, forwardPolicyServiceZri))

// Answer of the batch request.
using ResourceRelationResponseList = aaa::model::ItemList<ResourceRelationResponse, "ResourceRelationResponseList">;

// A resource type and the service that owns it.
struct ResourceTypeInfo {
    static constexpr std::string_view className = "ResourceTypeInfo";
    std::optional<std::string> resourceType;
    std::optional<std::string> serviceIdAlias;
    std::optional<std::string> serviceId;
    bool operator==(const ResourceTypeInfo&) const = default;
};
BOOST_DESCRIBE_STRUCT(ResourceTypeInfo, (), (resourceType, serviceIdAlias, serviceId))

// One page of resource types.
using ResourceTypesWithPageToken = records::LimitedPage<ResourceTypeInfo, "ResourceTypesWithPageToken">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
