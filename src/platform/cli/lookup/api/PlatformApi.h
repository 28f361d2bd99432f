#pragma once

#include <boost/json.hpp>
#include <optional>
#include <vector>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/lookup/model/API.h"

namespace ostrel::platform::cli::lookup::api {

// The entries of a lookup answer; none without an answer.
inline std::vector<model::API> entriesOf(const std::optional<boost::json::value>& answer) {
    return answer ? model::apisFromJson(*answer) : std::vector<model::API>{};
}

// The platform-wide APIs of the lookup service.
struct PlatformApi : apiclient::RestInterface {
    static inline const Declare declare{"PlatformApi", ACCEPT_JSON};

    static inline const auto platformAPI =
        declare.get<boost::json::value>("platformAPI", "/platform/apis/{api}/{version}", path("api"), path("version"));
    static inline const auto platformAPIList = declare.get<boost::json::value>("platformAPIList", "/platform/apis");
};

}  // namespace ostrel::platform::cli::lookup::api
