#pragma once

#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The API keys of an app (built with AuthenticationClientFactory). {app} and {apiKey} are resource names, each sent
// as one segment; the identifier headers are sent only when given.
struct ApiKeyManagementApi : apiclient::RestInterface {
    static inline const Declare declare{"ApiKeyManagementApi", ACCEPT_JSON};
    static inline const Declare sending = declare.with(SEND_JSON);
    static constexpr const char* KEY_PATH = "/apps/{app}/apiKeys/{apiKey}";

    static inline const auto generateAPIKey = sending.post<model::ApiKey>(
        "generateAPIKey", "/apps/{app}/apiKeys", path("app"),
        body<model::APIKeyGenerateRequest>("APIKeyGenerateRequest"), header("X-Correlation-ID"),
        header("X-Request-ID"));
    static inline const auto deleteAPIKey = declare.del("deleteAPIKey", KEY_PATH, path("app"), path("apiKey"),
                                                        header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto disableAPIKey =
        declare.post("disableAPIKey", "/apps/{app}/apiKeys/{apiKey}/disable", path("app"), path("apiKey"),
                     header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto enableAPIKey =
        declare.post("enableAPIKey", "/apps/{app}/apiKeys/{apiKey}/enable", path("app"), path("apiKey"),
                     header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto getAPIKeyByUser = declare.get<model::ApiKey>(
        "getAPIKeyByUser", KEY_PATH, path("app"), path("apiKey"), header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto getAPIKeys = declare.get<model::ApiKeyPageWToken>(
        "getAPIKeys", "/apps/{app}/apiKeys", path("app"), header("X-Correlation-ID"), header("X-Request-ID"),
        text("pageToken"), number("limit"));
    static inline const auto updateAPIKey = sending.patch<model::ApiKey>(
        "updateAPIKey", KEY_PATH, path("app"), path("apiKey"),
        body<model::APIKeyUpdateRequest>("APIKeyUpdateRequest"), header("X-Correlation-ID"),
        header("X-Request-ID"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
