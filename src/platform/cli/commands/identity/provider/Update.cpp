#include "platform/cli/commands/identity/provider/Update.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/identity/IdentityCommandUtil.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli::commands::identity::provider {

using aaa::authentication::api::ManageSamlIdentityProvidersApi;

void Update::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "provider ZRI");
    options.option("--name", name_).description("The display name of the SAML identity provider");
    options.option("--metadata-source", metadataSource_)
        .description("The URL or file path to the identity provider metadata XML contents");
    options.option("--sso-login-url", ssoLoginUrl_).description("The single sign on URL for the identity provider");
    options.option("--entity-id", entityId_).description("The entity ID of the identity provider");
}

boost::json::object Update::executeJson(ExecutionContext& context) {
    const std::string& provider = params_.at(0);
    checkProviderZri(provider);
    if (!name_ && !metadataSource_ && !ssoLoginUrl_ && !entityId_) {
        throw ParameterException(
            "You must specify at least one of the parameters --name, --metadata-source, --sso-login-url, --entity-id");
    }
    aaa::authentication::model::SamlIdpUpdateRequest request;
    request.name = name_;
    request.entityId = entityId_;
    request.ssoLoginUrl = ssoLoginUrl_;
    request.metadataSource = metadataSource_;
    if (metadataSource_) {
        request.metadataContent = IdentityCommandUtil::readMetadataContentsAsBase64(*metadataSource_, context);
    }
    const std::string realm = realmZri(context);
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApi>(context);
    const auto updated = ManageSamlIdentityProvidersApi::updateIdpConfig(client, realm, provider, request, newCallIds());
    return toJSON(updated.value_or(aaa::authentication::model::SamlIdpConfigResponse{}));
}

std::string Update::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto* zri = result.if_contains("samlIdentityProviderZri");
    if (zri == nullptr || !zri->is_string()) {
        throw std::runtime_error("JSON key \"samlIdentityProviderZri\" not found");
    }
    return "SAML identity provider " + format.formatZri(std::string(zri->as_string())) + " has been updated";
}

}  // namespace ostrel::platform::cli::commands::identity::provider
