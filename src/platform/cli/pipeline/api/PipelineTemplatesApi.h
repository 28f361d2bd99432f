#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::pipeline::api {

// Pipeline templates, addressed by their ids.
struct PipelineTemplatesApi : apiclient::NamedInterface<PipelineInterface, "PipelineTemplatesApi"> {
    static inline const auto createPipelineTemplate = writing.post<model::PipelineTemplate>(
        "createPipelineTemplate", "/v2/templates", body<model::PipelineTemplate>("PipelineTemplate"), requestId(),
        correlationId());
    // `linkable`: only the templates that may be linked to projects.
    static inline const auto listPipelineTemplates = reading.get<std::vector<model::PipelineTemplate>>(
        "listPipelineTemplates", "/v2/templates", requestId(), correlationId(), flag("linkable"));
    static inline const auto getPipelineTemplate = reading.get<model::PipelineTemplate>(
        "getPipelineTemplate", "/v2/templates/{templateId}", path("templateId"), requestId(), correlationId());
    static inline const auto deletePipelineTemplate = reading.del(
        "deletePipelineTemplate", "/v2/templates/{templateId}", path("templateId"), requestId(), correlationId());
    static inline const auto getPipelineTemplateZri = reading.get<model::ZriResponse>(
        "getPipelineTemplateZri", "/v2/templates/{templateId}/zri", path("templateId"), requestId(), correlationId());
};

}  // namespace ostrel::platform::cli::pipeline::api
