#pragma once

#include <boost/json.hpp>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/lookup/api/PlatformApi.h"

namespace ostrel::platform::cli::lookup::api {

// The APIs of the lookup service that serve one resource; the last argument holds query keys and their values, sent
// percent-encoded ("region").
struct ResourcesApi : apiclient::RestInterface {
    static inline const Declare declare{"ResourcesApi", ACCEPT_JSON};

    static inline const auto resourceAPI =
        declare.get<boost::json::value>("resourceAPI", "/resources/{zri}/apis/{api}/{version}", path("zri"),
                                        path("api"), path("version"), queryValues());
    static inline const auto resourceAPIList =
        declare.get<boost::json::value>("resourceAPIList", "/resources/{zri}/apis", path("zri"), queryValues());
};

}  // namespace ostrel::platform::cli::lookup::api
