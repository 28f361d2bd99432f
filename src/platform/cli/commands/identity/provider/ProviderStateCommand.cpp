#include "platform/cli/commands/identity/provider/ProviderStateCommand.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider {

using aaa::authentication::api::ManageSamlIdentityProvidersApi;

std::string ProviderStateCommand::executeVerbose(ExecutionContext& context) {
    const std::string& provider = params_.at(0);
    checkProviderZri(provider);
    const std::string realm = realmZri(context);
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApi>(context);
    std::string verb;
    switch (action_) {
        case Action::ENABLE:
            ManageSamlIdentityProvidersApi::enableIdpConfig(client, realm, provider, newCallIds());
            verb = "enabled";
            break;
        case Action::DISABLE:
            ManageSamlIdentityProvidersApi::disableIdpConfig(client, realm, provider, newCallIds());
            verb = "disabled";
            break;
        case Action::DELETE:
            ManageSamlIdentityProvidersApi::deleteIdpConfig(client, realm, provider, newCallIds());
            verb = "deleted";
            break;
    }
    return "SAML identity provider " + context.console().format().formatZri(provider) + " has been " + verb;
}

}  // namespace ostrel::platform::cli::commands::identity::provider
