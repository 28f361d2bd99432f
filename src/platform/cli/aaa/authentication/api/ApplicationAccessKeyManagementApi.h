#pragma once

#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The access keys of an app (built with AuthenticationClientFactory). {app} and {accessKey} are resource names,
// each sent as one segment; the identifier headers are sent only when given.
struct ApplicationAccessKeyManagementApi : apiclient::RestInterface {
    static inline const Declare declare{"ApplicationAccessKeyManagementApi", ACCEPT_JSON};
    static constexpr const char* KEY_PATH = "/apps/{app}/accessKeys/{accessKey}";

    static inline const auto createAccessKey = declare.post<model::CreateAccessKeyResponse>(
        "createAccessKey", "/apps/{app}/accessKeys", path("app"), header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto deleteAccessKey = declare.del("deleteAccessKey", KEY_PATH, path("app"), path("accessKey"),
                                                           header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto disableAccessKey =
        declare.post("disableAccessKey", "/apps/{app}/accessKeys/{accessKey}/disable", path("app"), path("accessKey"),
                     header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto enableAccessKey =
        declare.post("enableAccessKey", "/apps/{app}/accessKeys/{accessKey}/enable", path("app"), path("accessKey"),
                     header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto getAccessKeys = declare.get<model::AccessKeyPageWithToken>(
        "getAccessKeys", "/apps/{app}/accessKeys", path("app"), header("X-Correlation-ID"), header("X-Request-ID"),
        number("limit"), text("pageToken"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
