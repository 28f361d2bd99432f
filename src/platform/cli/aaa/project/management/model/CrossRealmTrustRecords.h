#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// Trusts that let a source realm (or a project in it) offer linkable resources into a target realm (or a project in
// it), and the cross-realm grants on a resource.
namespace ostrel::platform::cli::aaa::project::management::model {

using records::jsonFormat;

// One trust. A trust read from an answer without `requiresLinkableResourceWithTargetProject` holds false.
struct CrossRealmTrust {
    static constexpr std::string_view className = "CrossRealmTrust";
    static constexpr std::string_view jsonDefaults[] = {"requiresLinkableResourceWithTargetProject"};
    std::optional<std::string> sourceRealm;
    std::optional<std::string> targetRealm;
    std::optional<std::string> sourceProject;
    std::optional<std::string> targetProject;
    // When true, a linkable resource must always name a project of the target realm.
    std::optional<bool> requiresLinkableResourceWithTargetProject = false;
    bool operator==(const CrossRealmTrust&) const = default;
};
BOOST_DESCRIBE_STRUCT(CrossRealmTrust, (),
                      (sourceRealm, targetRealm, sourceProject, targetProject,
                       requiresLinkableResourceWithTargetProject))

// Body of createCrossRealmTrust; source and target travel in the path.
struct CrossRealmTrustRequest {
    static constexpr std::string_view className = "CrossRealmTrustRequest";
    std::optional<bool> requiresLinkableResourceWithTargetProject;
    bool operator==(const CrossRealmTrustRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(CrossRealmTrustRequest, (), (requiresLinkableResourceWithTargetProject))

// One page of trusts; an answer without "items" reads as a page without items.
using CrossRealmTrustListWithPageToken = records::LimitedPage<CrossRealmTrust, "CrossRealmTrustListWithPageToken">;

// Who an entity is; read-only. `type` is plain text ("user", "app", "group", or whatever the service sends).
struct EntityId {
    static constexpr std::string_view className = "EntityId";
    std::optional<std::string> id;
    std::optional<std::string> zri;
    std::optional<std::string> realmZri;
    std::optional<std::string> type;
    bool operator==(const EntityId&) const = default;
};
BOOST_DESCRIBE_STRUCT(EntityId, (), (id, zri, realmZri, type))

// One entity, possibly of another realm, and the permissions that it holds (read-only).
struct EntityGrantCrossRealm {
    static constexpr std::string_view className = "EntityGrantCrossRealm";
    std::optional<EntityId> entityId;
    std::optional<std::vector<ActivePermission>> permissions;
    bool operator==(const EntityGrantCrossRealm&) const = default;
};
BOOST_DESCRIBE_STRUCT(EntityGrantCrossRealm, (), (entityId, permissions))

// One page of cross-realm grants on a resource; read-only.
using EntityGrantsCrossRealm = records::CountedPage<EntityGrantCrossRealm, "EntityGrantsCrossRealm">;

}  // namespace ostrel::platform::cli::aaa::project::management::model
