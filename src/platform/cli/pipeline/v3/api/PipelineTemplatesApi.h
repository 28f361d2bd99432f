#pragma once

#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace ostrel::platform::cli::pipeline::v3::api {

// Templates and their versions; the two uploads send the package (the form parameter "_package", the part
// "package") and the records as parts of a multipart body, an absent argument sending no part.
struct PipelineTemplatesApi : ApiClient::Api {
    static inline const Declare declare{"PipelineTemplatesApi", READ};
    static inline const Declare upload = declare.with(UPLOAD);

    static inline const auto createPipelineTemplate = upload.post<model::PipelineTemplateWithOptionalLatestVersion>(
        "createPipelineTemplate", "/templates", filePart("_package"),
        jsonPart<model::PipelineTemplate>("pipelineTemplate", "PipelineTemplate"),
        jsonPart<model::PipelineTemplateVersion>("pipelineTemplateVersion", "PipelineTemplateVersion"), requestId());
    static inline const auto getPipelineTemplate = declare.get<model::PipelineTemplateWithOptionalLatestVersion>(
        "getPipelineTemplate", "/templates/{templateZri}", path("templateZri"), requestId(), flag("withLatestVersion"));
    static inline const auto updatePipelineTemplate =
        declare.put<model::PipelineTemplate>("updatePipelineTemplate", "/templates/{templateZri}", path("templateZri"),
                                             orderedBody<model::PipelineTemplate>("PipelineTemplate"), requestId());
    static inline const auto deletePipelineTemplate = declare.del("deletePipelineTemplate", "/templates/{templateZri}",
                                                                  path("templateZri"), requestId(), flag("force"));
    static inline const auto listPipelineTemplates =
        declare.get<model::PipelineTemplatesList>("listPipelineTemplates", "/templates", requestId(), text("pageToken"),
                                                  number("pageSize"), flag("linkable"), flag("withLatestVersion"));
    static inline const auto createPipelineTemplateVersion = upload.post<model::PipelineTemplateVersion>(
        "createPipelineTemplateVersion", "/templates/{templateZri}/versions", path("templateZri"),
        jsonPart<model::PipelineTemplateVersion>("pipelineTemplateVersion", "PipelineTemplateVersion"), requestId(),
        text("sourceVersion"), filePart("_package"));
    static inline const auto getPipelineTemplateVersion = declare.get<model::PipelineTemplateVersion>(
        "getPipelineTemplateVersion", "/templates/{templateZri}/versions/{versionId}", path("templateZri"),
        path("versionId"), requestId());
    static inline const auto deletePipelineTemplateVersion =
        declare.del("deletePipelineTemplateVersion", "/templates/{templateZri}/versions/{versionId}",
                    path("templateZri"), path("versionId"), requestId(), flag("force"));
    static inline const auto listPipelineTemplateVersions = declare.get<model::PipelineTemplateVersionsList>(
        "listPipelineTemplateVersions", "/templates/{templateZri}/versions", path("templateZri"), requestId(),
        text("pageToken"), number("pageSize"));
};

}  // namespace ostrel::platform::cli::pipeline::v3::api
