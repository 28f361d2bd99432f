#pragma once

#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/pipeline/v3/model/ConfigurationRecords.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::pipeline::v3::api {

// Pipelines, their versions, and the logging and scheduler configurations of a version.
struct PipelinesApi : ApiClient::Api {
    static inline const Declare declare{"PipelinesApi", READ};

    static inline const auto createPipeline = declare.post<model::Pipeline>(
        "createPipeline", "/pipelines", orderedBody<model::Pipeline>("Pipeline"), requestId());
    static inline const auto getPipeline =
        declare.get<model::Pipeline>("getPipeline", "/pipelines/{pipelineZri}", path("pipelineZri"), requestId());
    static inline const auto updatePipeline =
        declare.put<model::Pipeline>("updatePipeline", "/pipelines/{pipelineZri}", path("pipelineZri"),
                                     orderedBody<model::Pipeline>("Pipeline"), requestId());
    static inline const auto deletePipeline =
        declare.del("deletePipeline", "/pipelines/{pipelineZri}", path("pipelineZri"), requestId(), flag("force"));
    static inline const auto listPipelines = declare.get<model::PipelinesList>(
        "listPipelines", "/pipelines", requestId(), text("pageToken"), number("pageSize"));
    static inline const auto createPipelineVersion = declare.post<model::PipelineVersion>(
        "createPipelineVersion", "/pipelines/{pipelineZri}/versions", path("pipelineZri"),
        orderedBody<model::PipelineVersion>("PipelineVersion"), requestId());
    static inline const auto getPipelineVersion =
        declare.get<model::PipelineVersion>("getPipelineVersion", "/pipelines/{pipelineZri}/versions/{versionId}",
                                            path("pipelineZri"), path("versionId"), requestId());
    static inline const auto deletePipelineVersion =
        declare.del("deletePipelineVersion", "/pipelines/{pipelineZri}/versions/{versionId}", path("pipelineZri"),
                    path("versionId"), requestId());
    static inline const auto listPipelineVersions = declare.get<model::PipelineVersionsList>(
        "listPipelineVersions", "/pipelines/{pipelineZri}/versions", path("pipelineZri"), requestId(),
        text("pageToken"), number("pageSize"));
    static inline const auto getLoggingConfiguration = declare.get<model::LoggingConfiguration>(
        "getLoggingConfiguration", "/pipelines/{pipelineZri}/versions/{versionId}/loggingconfiguration",
        path("pipelineZri"), path("versionId"), requestId());
    static inline const auto updateLoggingConfiguration = declare.put<model::LoggingConfiguration>(
        "updateLoggingConfiguration", "/pipelines/{pipelineZri}/versions/{versionId}/loggingconfiguration",
        path("pipelineZri"), path("versionId"), requestId(),
        orderedBody<model::LoggingConfiguration>("LoggingConfiguration"));
    static inline const auto getSchedulerConfiguration = declare.get<model::SchedulerConfiguration>(
        "getSchedulerConfiguration", "/pipelines/{pipelineZri}/versions/{versionId}/schedulerconfiguration",
        path("pipelineZri"), path("versionId"), requestId());
    static inline const auto updateSchedulerConfiguration = declare.put<model::SchedulerConfiguration>(
        "updateSchedulerConfiguration", "/pipelines/{pipelineZri}/versions/{versionId}/schedulerconfiguration",
        path("pipelineZri"), path("versionId"), requestId(),
        orderedBody<model::SchedulerConfiguration>("SchedulerConfiguration"));
};

}  // namespace ostrel::platform::cli::pipeline::v3::api
