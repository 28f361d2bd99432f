#pragma once

#include <optional>
#include <string>

#include "platform/cli/aaa/authentication/api/QueryParams.h"
#include "platform/cli/aaa/authentication/model/SecretRecords.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::authentication::api {

// The external secrets of the authentication service (built with AuthenticationClientFactory). {secret} is a
// secret's resource name, sent as one segment.
struct SecretManagementApi : apiclient::RestInterface {
    static inline const Declare declare{"SecretManagementApi", ACCEPT_JSON};
    static inline const Declare sending = declare.with(SEND_JSON);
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

    static inline const auto listSecrets = declare.get<model::SecretPageWToken>(
        "listSecrets", "/secrets", text("pageToken"), number("limit"));
    static inline const auto createSecret = sending.post<model::Secret>(
        "createSecret", "/secrets", body<model::CreateSecretRequest>("CreateSecretRequest"),
        text("grantReadTo"));
    static inline const auto deleteSecret = declare.del("deleteSecret", SECRET_PATH, path("secret"));
    static inline const auto disableSecret = declare.post("disableSecret", "/secrets/{secret}/disable", path("secret"));
    static inline const auto enableSecret = declare.post("enableSecret", "/secrets/{secret}/enable", path("secret"));
    static inline const auto getSecret =
        declare.get<model::Secret>("getSecret", SECRET_PATH, path("secret"));
    static inline const auto updateSecret = sending.patch<model::Secret>(
        "updateSecret", SECRET_PATH, path("secret"),
        body<model::UpdateSecretRequest>("UpdateSecretRequest"));
};

}  // namespace ostrel::platform::cli::aaa::authentication::api
