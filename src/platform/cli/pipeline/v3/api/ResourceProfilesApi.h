#pragma once

#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::pipeline::v3::api {

// The resource profiles that size worker and supervisor units.
struct ResourceProfilesApi : ApiClient::Api {
    static inline const Declare declare{"ResourceProfilesApi", READ};

    static inline const auto listResourceProfiles =
        declare.get<model::ResourceProfileList>("listResourceProfiles", "/resourceProfiles", requestId());
};

}  // namespace ostrel::platform::cli::pipeline::v3::api
