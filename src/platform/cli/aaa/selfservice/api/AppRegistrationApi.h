#pragma once

#include <optional>

#include "platform/cli/aaa/selfservice/model/AdditionalResponseAttrs.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/apiclient/RestOperation.h"

namespace ostrel::platform::cli::aaa::selfservice::api {

// The signed-in app's own record (built with SelfServiceClientProvisioningFactory).
class AppRegistrationApi {
public:
    static inline const apiclient::Operation<model::AdditionalResponseAttrs> introspectApp{
        {"AppRegistrationApi", "introspectApp", {}, "GET", "/app/me", {{"Accept", "application/json"}}}};

    explicit AppRegistrationApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::AdditionalResponseAttrs> introspect() const { return client_.call(introspectApp); }

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::aaa::selfservice::api
