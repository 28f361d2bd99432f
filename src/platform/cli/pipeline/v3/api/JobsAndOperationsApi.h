#pragma once

#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/pipeline/v3/model/JobRecords.h"

namespace ostrel::platform::cli::pipeline::v3::api {

// The operations requested on a pipeline version and the jobs it ran.
struct JobsAndOperationsApi : ApiClient::Api {
    static inline const Declare declare{"JobsAndOperationsApi", READ};

    // The body is one of the request subtypes, written with all its own fields.
    static inline const auto createOperation = declare.post<model::PipelineOperation>(
        "createOperation", "/pipelines/{pipelineZri}/versions/{versionId}/operations", path("pipelineZri"),
        path("versionId"), orderedBody<model::OperationRequest>("OperationRequest"), requestId());
    static inline const auto getOperation = declare.get<model::PipelineOperation>(
        "getOperation", "/pipelines/{pipelineZri}/versions/{versionId}/operations/{operationId}", path("pipelineZri"),
        path("versionId"), path("operationId"), requestId());
    static inline const auto listOperations = declare.get<model::PipelineOperationsList>(
        "listOperations", "/pipelines/{pipelineZri}/versions/{versionId}/operations", path("pipelineZri"),
        path("versionId"), requestId(), text("pageToken"), number("pageSize"));
    static inline const auto listJobs = declare.get<model::JobsList>(
        "listJobs", "/pipelines/{pipelineZri}/versions/{versionId}/jobs", path("pipelineZri"), path("versionId"),
        requestId(), text("pageToken"), number("pageSize"));
};

}  // namespace ostrel::platform::cli::pipeline::v3::api
