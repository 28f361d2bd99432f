#pragma once

#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::pipeline::api {

// The runtime environments open to the caller.
struct RuntimeEnvironmentsApi : PipelineInterface {
    static inline const Declare reading{"RuntimeEnvironmentsApi", READ};

    static inline const auto listRuntimeEnvironments = reading.get<model::RuntimeEnvironments>(
        "listRuntimeEnvironments", "/v2/runtimeEnvironments", requestId(), correlationId());
};

}  // namespace ostrel::platform::cli::pipeline::api
