#pragma once

#include "platform/cli/aaa/project/management/model/NestedRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::project::management::api {

// Projects: their lifecycle, members, settings and resources.
struct ProjectsApi : apiclient::NamedInterface<apiclient::JsonService, "ProjectsApi"> {
    static inline const Declare anyAnswer = reading.with({{"Accept", "*/*"}});

    static inline const auto createProject = writing.post<model::ProjectResponse>(
        "createProject", "/projects", body<model::ProjectRequest>("ProjectRequest"));
    static inline const auto getProject =
        reading.get<model::ProjectResponse>("getProject", "/projects/{project}", path("project"));
    // A PATCH.
    static inline const auto patchProject = writing.patch<model::ProjectResponse>(
        "patchProject", "/projects/{project}", path("project"), body<model::PatchProject>("PatchProject"));
    static inline const auto deleteProject = anyAnswer.del("deleteProject", "/projects/{project}", path("project"));
    // The limit travels as text.
    static inline const auto getProjectList =
        reading.get<model::ProjectListWithPageToken>("getProjectList", "/projects/me", text("limit"));
    static inline const auto getProjectSettings =
        reading.get<model::ProjectSettings>("getProjectSettings", "/projects/{project}/settings", path("project"));
    // A PATCH.
    static inline const auto updateProjectSettings =
        writing.patch<model::ProjectSettings>("updateProjectSettings", "/projects/{project}/settings", path("project"),
                                              body<model::ProjectSettings>("ProjectSettings"));
    // A POST with a zero-length body.
    static inline const auto addProjectMember =
        reading.post("addProjectMember", "/projects/{project}/members/{member}", path("project"), path("member"));
    static inline const auto deleteProjectMember =
        reading.del("deleteProjectMember", "/projects/{project}/members/{member}", path("project"), path("member"));
    static inline const auto listProjectMembers = reading.get<model::ProjectMemberListWithPageToken>(
        "listProjectMembers", "/projects/{project}/members", path("project"), number("limit"), text("pageToken"));
    static inline const auto listProjectResources = reading.get<model::ResourceInProjectListWithPageToken>(
        "listProjectResources", "/projects/{project}/resources", path("project"), text("type"), text("relation"),
        number("limit"), text("pageToken"));
    // The relation is always "reference".
    static inline const auto linkProjectResource = reading.post<model::ResourceRelationResponse>(
        "linkProjectResource", "/projects/{project}/resources/{resource}?relation=reference", path("project"),
        path("resource"));
    static inline const auto unlinkProjectResource =
        reading.del("unlinkProjectResource", "/projects/{project}/resources/{resource}?relation=reference",
                    path("project"), path("resource"));
};

}  // namespace ostrel::platform::cli::aaa::project::management::api
