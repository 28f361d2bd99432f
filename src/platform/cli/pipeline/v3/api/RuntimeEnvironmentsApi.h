#pragma once

#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::pipeline::v3::api {

// The runtime environments that the service offers.
struct RuntimeEnvironmentsApi : ApiClient::Api {
    static inline const Declare declare{"RuntimeEnvironmentsApi", READ};

    static inline const auto listRuntimeEnvironments =
        declare.get<model::RuntimeEnvironmentList>("listRuntimeEnvironments", "/runtimeEnvironments", requestId());
};

}  // namespace ostrel::platform::cli::pipeline::v3::api
