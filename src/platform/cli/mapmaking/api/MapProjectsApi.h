#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/mapmaking/model/HistoryRecords.h"
#include "platform/cli/mapmaking/model/ProjectRecords.h"

// Map projects: listing, setup, branching, protection and deletion. A resource name goes into the path as one
// percent-encoded segment ("/" stays "%2F"); bodies are sent as JSON with their members in declared order, and only
// requests with a body send "Content-Type: application/json".
namespace ostrel::platform::cli::mapmaking::api {

struct MapProjectsApi : apiclient::RestInterface {
    static inline const Declare declare{"MapProjectsApi", ACCEPT_JSON};
    static inline const Declare declareBody = declare.with(SEND_JSON);

    // `listProjects.withQuery(client, QueryMap{})` sends "GET /mapProjects" with no query at all.
    static inline const auto listProjects =
        declare.get<model::ProjectListResponse>("listProjects", "/mapProjects", flag("verbose"));
    // Answers a list, also for one project.
    static inline const auto getProject =
        declare.get<model::ProjectListResponse>("getProject", "/mapProjects/{mapProjectZri}", path("mapProjectZri"));
    static inline const auto setupProject = declareBody.post<model::ProjectStatus>(
        "setupProject", "/mapProjects", orderedBody<model::ProjectSetupRequestBody>("ProjectSetupRequestBody"),
        text("profiles"));
    static inline const auto setupBranchProject = declareBody.post<model::ProjectStatus>(
        "setupBranchProject", "/mapProjects/{rootMapProjectZri}/branch/setup", path("rootMapProjectZri"),
        orderedBody<model::BranchProjectSetupRequestBody>("BranchProjectSetupRequestBody"));
    static inline const auto updateProject = declareBody.patch<model::ProjectStatus>(
        "updateProject", "/mapProjects/{mapProjectZri}", path("mapProjectZri"),
        orderedBody<model::MapProjectPatchRequestBody>("MapProjectPatchRequestBody"));
    // Any answer body is ignored.
    static inline const auto deleteProject =
        declare.del("deleteProject", "/mapProjects/{mapProjectZri}", path("mapProjectZri"));
    static inline const auto getProjectActivities = declare.get<model::ProjectActivityListResponse>(
        "getProjectActivities", "/mapProjects/{mapProjectZri}/activities", path("mapProjectZri"), number("limit"),
        text("pageToken"));
};

}  // namespace ostrel::platform::cli::mapmaking::api
