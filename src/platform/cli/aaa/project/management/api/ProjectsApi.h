#pragma once

#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// Projects: their lifecycle, members, settings and resources.
struct ProjectsApi : apiclient::RestInterface {
    static inline const Declare declare{"ProjectsApi", ACCEPT_JSON};
    static inline const Declare sending = declare.with(SEND_JSON);
    static inline const Declare anyAnswer = declare.with({{"Accept", "*/*"}});

    static inline const auto createProject = sending.post<model::ProjectResponse>(
        "createProject", "/projects", body<model::ProjectRequest>("ProjectRequest"));
    static inline const auto getProject =
        declare.get<model::ProjectResponse>("getProject", "/projects/{project}", path("project"));
    // A PATCH.
    static inline const auto patchProject = sending.patch<model::ProjectResponse>(
        "patchProject", "/projects/{project}", path("project"), body<model::PatchProject>("PatchProject"));
    static inline const auto deleteProject = anyAnswer.del("deleteProject", "/projects/{project}", path("project"));
    // The limit travels as text.
    static inline const auto getProjectList =
        declare.get<model::ProjectListWithPageToken>("getProjectList", "/projects/me", text("limit"));
    static inline const auto getProjectSettings =
        declare.get<model::ProjectSettings>("getProjectSettings", "/projects/{project}/settings", path("project"));
    // A PATCH.
    static inline const auto updateProjectSettings =
        sending.patch<model::ProjectSettings>("updateProjectSettings", "/projects/{project}/settings", path("project"),
                                              body<model::ProjectSettings>("ProjectSettings"));
    // A POST with a zero-length body.
    static inline const auto addProjectMember =
        declare.post("addProjectMember", "/projects/{project}/members/{member}", path("project"), path("member"));
    static inline const auto deleteProjectMember =
        declare.del("deleteProjectMember", "/projects/{project}/members/{member}", path("project"), path("member"));
    static inline const auto listProjectMembers = declare.get<model::ProjectMemberListWithPageToken>(
        "listProjectMembers", "/projects/{project}/members", path("project"), number("limit"), text("pageToken"));
    static inline const auto listProjectResources = declare.get<model::ResourceInProjectListWithPageToken>(
        "listProjectResources", "/projects/{project}/resources", path("project"), text("type"), text("relation"),
        number("limit"), text("pageToken"));
    // The relation is always "reference".
    static inline const auto linkProjectResource = declare.post<model::ResourceRelationResponse>(
        "linkProjectResource", "/projects/{project}/resources/{resource}?relation=reference", path("project"),
        path("resource"));
    static inline const auto unlinkProjectResource =
        declare.del("unlinkProjectResource", "/projects/{project}/resources/{resource}?relation=reference",
                    path("project"), path("resource"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
