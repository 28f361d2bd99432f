#pragma once

#include <vector>

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/ActivationRecords.h"
#include "platform/cli/pipeline/model/ConfigurationRecords.h"
#include "platform/cli/pipeline/model/OperationRecords.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"

namespace ostrel::platform::cli::pipeline::api {

// The versions of a pipeline, the operations that change their state, their jobs and their logging and scheduler
// configurations. The operations without a body are POSTs of zero length.
struct PipelineVersionsApi : apiclient::NamedInterface<PipelineInterface, "PipelineVersionsApi"> {
    static constexpr const char* VERSIONS = "/v2/pipelines/{pipelineId}/versions";
    static constexpr const char* VERSION = "/v2/pipelines/{pipelineId}/versions/{versionId}";
    static constexpr const char* OPERATIONS = "/v2/pipelines/{pipelineId}/versions/{versionId}/operations";

    static inline const auto createPipelineVersion = writing.post<model::PipelineVersion>(
        "createPipelineVersion", VERSIONS, path("pipelineId"), body<model::PipelineVersion>("PipelineVersion"),
        requestId(), correlationId());
    // `verbose`: the full form of each version.
    static inline const auto listPipelineVersions = reading.get<std::vector<model::PipelineVersion>>(
        "listPipelineVersions", VERSIONS, path("pipelineId"), requestId(), correlationId(), flag("verbose"));
    static inline const auto getPipelineVersion =
        reading.get<model::PipelineVersion>("getPipelineVersion", VERSION, path("pipelineId"), path("versionId"),
                                            requestId(), correlationId(), flag("verbose"));
    static inline const auto deletePipelineVersion = reading.del("deletePipelineVersion", VERSION, path("pipelineId"),
                                                                 path("versionId"), requestId(), correlationId());

    // The activation.
    static inline const auto schedulePipelineVersion = writing.post<model::Operation>(
        "schedulePipelineVersion", std::string(OPERATIONS) + "/activate", path("pipelineId"), path("versionId"),
        requestId(), correlationId(), body<model::JobCatalogVersions>("JobCatalogVersions"));
    static inline const auto cancelPipelineVersion =
        reading.post<model::Operation>("cancelPipelineVersion", std::string(OPERATIONS) + "/cancel", path("pipelineId"),
                                       path("versionId"), requestId(), correlationId());
    static inline const auto deactivatePipelineVersion =
        reading.post<model::Operation>("deactivatePipelineVersion", std::string(OPERATIONS) + "/deactivate",
                                       path("pipelineId"), path("versionId"), requestId(), correlationId());
    static inline const auto pausePipelineVersion =
        reading.post<model::Operation>("pausePipelineVersion", std::string(OPERATIONS) + "/pause", path("pipelineId"),
                                       path("versionId"), requestId(), correlationId());
    static inline const auto resumePipeline = writing.post<model::Operation>(
        "resumePipeline", std::string(OPERATIONS) + "/resume", path("pipelineId"), path("versionId"), requestId(),
        correlationId(), body<model::ResumeRequest>("ResumeRequest"));
    static inline const auto upgradePipelineVersion = writing.post<model::Operation>(
        "upgradePipelineVersion", std::string(OPERATIONS) + "/upgrade", path("pipelineId"), path("versionId"),
        body<model::UpgradeRequest>("UpgradeRequest"), requestId(), correlationId());
    static inline const auto listOperations = reading.get<std::vector<model::Operation>>(
        "listOperations", OPERATIONS, path("pipelineId"), path("versionId"), requestId(), correlationId());
    static inline const auto getPipelineVersionOperation = reading.get<model::Operation>(
        "getPipelineVersionOperation", std::string(OPERATIONS) + "/{operationId}", path("pipelineId"),
        path("versionId"), path("operationId"), requestId(), correlationId());

    static inline const auto listPipelineVersionJobs =
        reading.get<std::vector<model::Job>>("listPipelineVersionJobs", std::string(VERSION) + "/jobs",
                                             path("pipelineId"), path("versionId"), requestId(), correlationId());
    static inline const auto getLoggingConfiguration = reading.get<model::LoggingConfiguration>(
        "getLoggingConfiguration", std::string(VERSION) + "/logging-configuration", path("pipelineId"),
        path("versionId"), requestId(), correlationId());
    static inline const auto updateLoggingConfiguration = writing.put<model::LoggingConfiguration>(
        "updateLoggingConfiguration", std::string(VERSION) + "/logging-configuration", path("pipelineId"),
        path("versionId"), requestId(), correlationId(), body<model::LoggingConfiguration>("LoggingConfiguration"));
    static inline const auto getSchedulerConfiguration = reading.get<model::SchedulerConfiguration>(
        "getSchedulerConfiguration", std::string(VERSION) + "/scheduler-configuration", path("pipelineId"),
        path("versionId"), requestId(), correlationId());
    static inline const auto updateSchedulerConfiguration = writing.put<model::SchedulerConfiguration>(
        "updateSchedulerConfiguration", std::string(VERSION) + "/scheduler-configuration", path("pipelineId"),
        path("versionId"), requestId(), correlationId(), body<model::SchedulerConfiguration>("SchedulerConfiguration"));
};

}  // namespace ostrel::platform::cli::pipeline::api
