#pragma once

#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// The relations of resources to a project. The relation travels as its wire text ("home" or "reference"); the map
// of the single-resource operations (nothing or "externalId", sometimes "type") is encoded by the client.
struct ProjectResourceManagementApi : apiclient::RestInterface {
    static inline const Declare declare{"ProjectResourceManagementApi", ACCEPT_JSON};
    static inline const Declare sending = declare.with(SEND_JSON);

    static inline const auto addProjectResourceRelation = declare.post<model::ResourceRelationResponse>(
        "addProjectResourceRelation", "/projects/{project}/resources/{resource}", path("project"), path("resource"),
        text("relation"), queryValues());
    static inline const auto addProjectResourceRelationWithActions = sending.post<model::ResourceRelationResponse>(
        "addProjectResourceRelation", "/projects/{project}/resources/{resource}", path("project"), path("resource"),
        text("relation"), body<model::ResourceLinkActionBody>("ResourceLinkActionBody"), queryValues());
    static inline const auto addProjectResourceRelations = sending.post<model::ResourceRelationResponseList>(
        "addProjectResourceRelations", "/projects/{project}/resources", path("project"), text("relation"), text("type"),
        body<model::ResourceRelationList>("ResourceRelationList"));
    static inline const auto deleteProjectResourceReference =
        declare.del("deleteProjectResourceReference", "/projects/{project}/resources/{resource}", path("project"),
                    path("resource"), text("relation"), queryValues());
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
