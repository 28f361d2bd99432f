#include "platform/cli/commands/secret/SecretChange.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/SecretManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/secret/SecretContent.h"

namespace ostrel::platform::cli::commands::secret {

using aaa::authentication::api::SecretManagementApi;

std::string_view descriptionOf(SecretChangeKind kind) {
    static constexpr std::string_view descriptions[] = {"Deletes a secret", "Enables a secret", "Disables a secret"};
    return descriptions[static_cast<std::size_t>(kind)];
}

void SecretChange::declareOptions(CommandOptions& options) {
    declareSecretZri(options, params_);
}

std::string SecretChange::executeVerbose(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::AuthenticationClientFactory, SecretManagementApi>(context);
    const std::string& zri = params_.at(0);
    std::string verb;
    switch (kind_) {
        case Kind::DELETE:
            SecretManagementApi::deleteSecret(client, zri);
            verb = "deleted";
            break;
        case Kind::ENABLE:
            SecretManagementApi::enableSecret(client, zri);
            verb = "enabled";
            break;
        case Kind::DISABLE:
            SecretManagementApi::disableSecret(client, zri);
            verb = "disabled";
            break;
    }
    return "Secret " + context.console().format().formatZri(zri) + " has been " + verb;
}

}  // namespace ostrel::platform::cli::commands::secret
