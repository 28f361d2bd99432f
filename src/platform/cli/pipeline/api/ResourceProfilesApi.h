#pragma once

#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::pipeline::api {

// The resource profiles open to the caller.
struct ResourceProfilesApi : PipelineInterface {
    static inline const Declare reading{"ResourceProfilesApi", READ};

    static inline const auto listResourceProfiles = reading.get<model::ResourceProfiles>(
        "listResourceProfiles", "/v2/resourceProfiles", requestId(), correlationId());
};

}  // namespace ostrel::platform::cli::pipeline::api
