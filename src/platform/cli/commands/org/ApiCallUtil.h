#pragma once

#include "platform/cli/apiclient/CliServiceException.h"

namespace ostrel::platform::cli::commands::org {

// Runs the call and maps its result; an answer of status 403 gives the fallback instead. Every other failure
// propagates unchanged.
struct ApiCallUtil {
    template <class Call, class Map, class Forbidden>
    static auto callHandlingUnauthorized(Call&& call, Map&& map, Forbidden&& forbidden) -> decltype(forbidden()) {
        try {
            return map(call());
        } catch (const apiclient::CliServiceException& e) {
            if (e.status() == 403) return forbidden();
            throw;
        }
    }
};

}  // namespace ostrel::platform::cli::commands::org
