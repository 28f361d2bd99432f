#include "platform/cli/commands/identity/provider/Show.h"

#include <string_view>
#include <utility>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider {

using aaa::authentication::api::ManageSamlIdentityProvidersApi;

boost::json::object Show::executeJson(ExecutionContext& context) {
    const std::string& provider = params_.at(0);
    checkProviderZri(provider);
    const std::string realm = realmZri(context);
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApi>(context);
    const auto found = ManageSamlIdentityProvidersApi::getIdpConfig(client, realm, provider, newCallIds());
    return toJSON(found.value_or(aaa::authentication::model::SamlIdpConfigResponse{}));
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    static constexpr std::pair<std::string_view, std::string_view> rows[] = {
        {"name", "name"},
        {"template ID", "identityProviderTemplateId"},
        {"entity ID", "entityId"},
        {"SSO login URL", "ssoLoginUrl"},
        {"created", "created"},
        {"enabled", "enabled"},
        {"callback", "callback"},
        {"SP metadata URL", "spMetadataUrl"},
        {"SP certificate URL", "spCertificateUrl"},
    };
    std::string out = std::string(base::LINE_SEPARATOR) + format.bold(H::padRight("ZRI", 25)) +
                      format.formatZri(H::optString(result, "samlIdentityProviderZri"));
    for (const auto& [label, key] : rows) {
        out += base::LINE_SEPARATOR + format.bold(H::padRight(label, 25)) + H::optString(result, key);
    }
    return out + base::LINE_SEPARATOR;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "name");
}

}  // namespace ostrel::platform::cli::commands::identity::provider
