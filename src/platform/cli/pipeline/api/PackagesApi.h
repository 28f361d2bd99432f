#pragma once

#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::pipeline::api {

// Uploads of the JAR packages that templates name: the file is streamed from disk as the one part "jarPackage" of
// a multipart form, labelled by its file name ("application/octet-stream" for a ".jar").
struct PackagesApi : PipelineInterface {
    static inline const Declare writing{"PackagesApi",
                                        {{"Content-Type", "multipart/form-data"},
                                         {"Accept", "application/json"},
                                         {"X-Request-ID", "{xRequestID}"},
                                         {"X-Correlation-ID", "{xCorrelationID}"}}};

    static inline const auto createPackage = writing.post<model::ModelPackage>(
        "createPackage", "/v2/packages", filePart("jarPackage"), requestId(), correlationId());
};

}  // namespace ostrel::platform::cli::pipeline::api
