#pragma once

#include "platform/cli/aaa/authentication/model/KeyRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The API keys of an app (built with AuthenticationClientFactory). {app} and {apiKey} are resource names, each sent
// as one segment; the identifier headers are sent only when given.
struct ApiKeyManagementApi : apiclient::NamedInterface<apiclient::JsonService, "ApiKeyManagementApi"> {
    static constexpr const char* KEY_PATH = "/apps/{app}/apiKeys/{apiKey}";

    static inline const auto generateAPIKey = writing.post<model::ApiKey>(
        "generateAPIKey", "/apps/{app}/apiKeys", path("app"),
        body<model::APIKeyGenerateRequest>("APIKeyGenerateRequest"), header("X-Correlation-ID"),
        header("X-Request-ID"));
    static inline const auto deleteAPIKey = reading.del("deleteAPIKey", KEY_PATH, path("app"), path("apiKey"),
                                                        header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto disableAPIKey =
        reading.post("disableAPIKey", "/apps/{app}/apiKeys/{apiKey}/disable", path("app"), path("apiKey"),
                     header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto enableAPIKey =
        reading.post("enableAPIKey", "/apps/{app}/apiKeys/{apiKey}/enable", path("app"), path("apiKey"),
                     header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto getAPIKeyByUser = reading.get<model::ApiKey>(
        "getAPIKeyByUser", KEY_PATH, path("app"), path("apiKey"), header("X-Correlation-ID"), header("X-Request-ID"));
    static inline const auto getAPIKeys = reading.get<model::ApiKeyPageWToken>(
        "getAPIKeys", "/apps/{app}/apiKeys", path("app"), header("X-Correlation-ID"), header("X-Request-ID"),
        text("pageToken"), number("limit"));
    static inline const auto updateAPIKey = writing.patch<model::ApiKey>(
        "updateAPIKey", KEY_PATH, path("app"), path("apiKey"),
        body<model::APIKeyUpdateRequest>("APIKeyUpdateRequest"), header("X-Correlation-ID"),
        header("X-Request-ID"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
