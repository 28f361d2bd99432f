#pragma once

#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The relations of resources to a project. The relation travels as its wire text ("home" or "reference"); the map
// of the single-resource operations (nothing or "externalId", sometimes "type") is encoded by the client.
struct ProjectResourceManagementApi
    : apiclient::NamedInterface<apiclient::JsonService, "ProjectResourceManagementApi"> {

    static inline const auto addProjectResourceRelation = reading.post<model::ResourceRelationResponse>(
        "addProjectResourceRelation", "/projects/{project}/resources/{resource}", path("project"), path("resource"),
        text("relation"), queryValues());
    static inline const auto addProjectResourceRelationWithActions = writing.post<model::ResourceRelationResponse>(
        "addProjectResourceRelation", "/projects/{project}/resources/{resource}", path("project"), path("resource"),
        text("relation"), body<model::ResourceLinkActionBody>("ResourceLinkActionBody"), queryValues());
    static inline const auto addProjectResourceRelations = writing.post<model::ResourceRelationResponseList>(
        "addProjectResourceRelations", "/projects/{project}/resources", path("project"), text("relation"), text("type"),
        body<model::ResourceRelationList>("ResourceRelationList"));
    static inline const auto deleteProjectResourceReference =
        reading.del("deleteProjectResourceReference", "/projects/{project}/resources/{resource}", path("project"),
                    path("resource"), text("relation"), queryValues());
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
