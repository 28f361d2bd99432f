#pragma once

#include <optional>
#include <string>

#include "platform/cli/aaa/authentication/api/QueryParams.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"
#include "platform/cli/apiclient/NamedInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The external secrets of the authentication service (built with AuthenticationClientFactory). {secret} is a
// secret's resource name, sent as one segment.
struct SecretManagementApi : apiclient::NamedInterface<apiclient::JsonService, "SecretManagementApi"> {
    static constexpr const char* SECRET_PATH = "/secrets/{secret}";

    // The query of the map form of listSecrets: values are stored percent-encoded.
    class ListSecretsQueryParams : public QueryParams {
    public:
        ListSecretsQueryParams& pageToken(const std::optional<std::string>& value) {
            store("pageToken", value);
            return *this;
        }
        ListSecretsQueryParams& limit(const std::optional<std::int32_t>& value) {
            store("limit", value);
            return *this;
        }
    };

    static inline const auto listSecrets = reading.get<model::SecretPageWToken>(
        "listSecrets", "/secrets", text("pageToken"), number("limit"));
    static inline const auto createSecret = writing.post<model::Secret>(
        "createSecret", "/secrets", body<model::CreateSecretRequest>("CreateSecretRequest"),
        text("grantReadTo"));
    static inline const auto deleteSecret = reading.del("deleteSecret", SECRET_PATH, path("secret"));
    static inline const auto disableSecret = reading.post("disableSecret", "/secrets/{secret}/disable", path("secret"));
    static inline const auto enableSecret = reading.post("enableSecret", "/secrets/{secret}/enable", path("secret"));
    static inline const auto getSecret =
        reading.get<model::Secret>("getSecret", SECRET_PATH, path("secret"));
    static inline const auto updateSecret = writing.patch<model::Secret>(
        "updateSecret", SECRET_PATH, path("secret"),
        body<model::UpdateSecretRequest>("UpdateSecretRequest"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
