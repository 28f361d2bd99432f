#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::pipeline::api {

// Pipelines, addressed by their ids.
struct PipelinesApi : apiclient::NamedInterface<PipelineInterface, "PipelinesApi"> {
    static inline const auto createPipeline = writing.post<model::Pipeline>(
        "createPipeline", "/v2/pipelines", body<model::Pipeline>("Pipeline"), requestId(), correlationId());
    static inline const auto listPipelines =
        reading.get<std::vector<model::Pipeline>>("listPipelines", "/v2/pipelines", requestId(), correlationId());
    static inline const auto getPipeline = reading.get<model::Pipeline>(
        "getPipeline", "/v2/pipelines/{pipelineId}", path("pipelineId"), requestId(), correlationId());
    static inline const auto updatePipeline =
        writing.put<model::Pipeline>("updatePipeline", "/v2/pipelines/{pipelineId}", path("pipelineId"),
                                     body<model::Pipeline>("Pipeline"), requestId(), correlationId());
    static inline const auto deletePipeline =
        reading.del("deletePipeline", "/v2/pipelines/{pipelineId}", path("pipelineId"), requestId(), correlationId());
    static inline const auto getPipelineZri = reading.get<model::ZriResponse>(
        "getPipelineZri", "/v2/pipelines/{pipelineId}/zri", path("pipelineId"), requestId(), correlationId());
};

}  // namespace ostrel::platform::cli::pipeline::api
