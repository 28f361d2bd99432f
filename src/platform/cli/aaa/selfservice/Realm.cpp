/*
 * Asks the account service for the signed-in app's own record and takes the realm from it.
 */
#include "platform/cli/aaa/selfservice/Realm.h"

#include <stdexcept>

#include "platform/cli/aaa/selfservice/api/AppRegistrationApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"

namespace ostrel::platform::cli::aaa::selfservice {

std::string realmOf(ExecutionContext& context) {
    using api::AppRegistrationApi;
    const auto app = AppRegistrationApi::introspectApp(
        apiclient::restClient<apiclient::SelfServiceClientProvisioningFactory, AppRegistrationApi>(context));
    // The answer must exist before its realm is read; a realm that is present but empty passes.
    if (!app || !app->realm) throw std::runtime_error("The account service named no realm for the signed-in app");
    return *app->realm;
}

}  // namespace ostrel::platform::cli::aaa::selfservice
