/*
 * Binds the signed-in app's introspection to a GET of /app/me, read into AdditionalResponseAttrs.
 */
#pragma once

#include "platform/cli/aaa/selfservice/model/AdditionalResponseAttrs.h"
#include "platform/cli/apiclient/RestInterface.h"

namespace ostrel::platform::cli::aaa::selfservice::api {

// The signed-in app's own record (built with SelfServiceClientProvisioningFactory).
struct AppRegistrationApi : apiclient::RestInterface {
    // Must stand before introspectApp, which is initialized from it: static members initialize in
    // the order of their definitions.
    static inline const Declare declare{"AppRegistrationApi", ACCEPT_JSON};

    static inline const auto introspectApp = declare.get<model::AdditionalResponseAttrs>("introspectApp", "/app/me");
};

}  // namespace ostrel::platform::cli::aaa::selfservice::api
