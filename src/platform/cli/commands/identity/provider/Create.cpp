#include "platform/cli/commands/identity/provider/Create.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/ManageSamlIdentityProvidersApiExt.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/identity/IdentityCommandUtil.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider {

using aaa::authentication::api::ManageSamlIdentityProvidersApiExt;

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameters(
        options, params_,
        {"identity provider display name", "identity provider template Id", "url or path to metadata file"});
    options.option("--entity-id", entityId_).description("Entity ID of the identity provider");
    options.option("--sso-login-url", ssoLoginUrl_).description("Single sign on URL for the identity provider");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApiExt>(context);
    const std::string realm = realmZri(context);
    ManageSamlIdentityProvidersApiExt::Request request;
    request.name = params_.at(0);
    request.identityProviderTemplateId = params_.at(1);
    request.metadataContent = IdentityCommandUtil::readMetadataContentsAsBase64(params_.at(2), context);
    request.metadataSource = params_.at(2);
    request.entityId = entityId_;
    request.ssoLoginUrl = ssoLoginUrl_;
    const auto created =
        ManageSamlIdentityProvidersApiExt::createIdentityProvider(client, realm, request, newCallIds());
    return toJSON(created.value_or(aaa::authentication::model::SamlIdpConfigResponse{}));
}

std::string Create::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string zri = format.formatZri(ConsoleFormatHelper::optString(result, "samlIdentityProviderZri"));
    return "SAML identity provider " + zri + " has been created" + base::LINE_SEPARATOR + base::LINE_SEPARATOR +
           "Use " + format.bold("qev identity provider show <provider ZRI>") +
           " to show SAML identity provider details" + base::LINE_SEPARATOR + "Use " +
           format.bold("qev identity provider enable <provider ZRI>") + " to enable SAML identity provider";
}

std::string Create::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper(false).formatZri(ConsoleFormatHelper::optString(result, "samlIdentityProviderZri"));
}

}  // namespace ostrel::platform::cli::commands::identity::provider
