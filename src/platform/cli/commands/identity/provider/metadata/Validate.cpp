#include "platform/cli/commands/identity/provider/metadata/Validate.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/identity/IdentityCommandUtil.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider::metadata {

using aaa::authentication::api::ManageSamlIdentityProvidersApi;

void Validate::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"identity provider template Id", "url or path to metadata file"});
}

boost::json::object Validate::executeJson(ExecutionContext& context) {
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApi>(context);
    const std::string realm = realmZri(context);
    aaa::authentication::model::SamlIdpConfigRequest request;
    request.name = "CLI-IDP-VALIDATION-CHECK";
    request.identityProviderTemplateId = params_.at(0);
    request.metadataContent = IdentityCommandUtil::readMetadataContentsAsBase64(params_.at(1), context);
    request.metadataSource = params_.at(1);
    const auto answer = ManageSamlIdentityProvidersApi::createIdpConfig(client, realm, request, true, newCallIds());
    return toJSON(answer.value_or(aaa::authentication::model::SamlIdpConfigValidateOnlyResponse{}));
}

std::string Validate::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    const std::string entityId = H::optString(result, "entityId");
    const int width = static_cast<int>(entityId.size()) + 25;
    return format.bold(H::padRight("entity ID", width) + "SSO login URL") + base::LINE_SEPARATOR +
           H::padRight(entityId, width) + H::optString(result, "ssoLoginUrl") + base::LINE_SEPARATOR +
           base::LINE_SEPARATOR + "Use " +
           format.bold(
               "qev identity provider create <identity provider display name> <identity provider template Id> <url "
               "or path to metadata file>") +
           " to create SAML identity provider";
}

}  // namespace ostrel::platform::cli::commands::identity::provider::metadata
