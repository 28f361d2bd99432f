#include "platform/cli/commands/identity/provider/List.h"

#include <algorithm>
#include <vector>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider {

using aaa::authentication::api::ManageSamlIdentityProvidersApi;

namespace {
constexpr const char* PROVIDERS = "samlIdentityProviders";
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--limit", limit_)
        .description(
            "Specifies the maximum number of SAML identity providers returned, the default value is 100");
    options.option("--enabled", enabled_)
        .description(
            "Boolean option. If set to true - filters by enabled SAML identity providers. If not specified all SAML "
            "identity providers are returned");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const std::string realm = realmZri(context);
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApi>(context);
    const auto query = ManageSamlIdentityProvidersApi::GetIdpConfigsQueryParams().enabled(enabled_).limit(limit_);
    const auto page = ManageSamlIdentityProvidersApi::getIdpConfigs.withQuery(client, realm, newCallIds(), query);
    boost::json::array providers;
    if (page && page->items) {
        for (const auto& provider : *page->items) providers.push_back(toJSON(provider));
    }
    return {{PROVIDERS, std::move(providers)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    const auto& providers = result.at(PROVIDERS).as_array();
    const int zriWidth = std::max(36, H::getFieldLength(providers, "samlIdentityProviderZri", 10));
    const int nameWidth = std::max(22, H::getFieldLength(providers, "name", 10));
    std::string out = format.bold(H::padRight("SAML identity provider ZRI", zriWidth)) +
                      format.bold(H::padRight("display name", nameWidth)) + format.bold("enabled");
    for (const auto& entry : providers) {
        const auto& provider = entry.as_object();
        out += base::LINE_SEPARATOR + format.formatZri(H::padRight(H::optString(provider, "samlIdentityProviderZri"), zriWidth)) +
               H::formatOutput(provider, "name", nameWidth) + H::optString(provider, "enabled");
    }
    return out + base::LINE_SEPARATOR + base::LINE_SEPARATOR + "Use " +
           format.bold("qev identity provider show <provider ZRI>") +
           " to display more information about SAML identity provider";
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> zris;
    for (const auto& provider : result.at(PROVIDERS).as_array()) {
        zris.push_back(ConsoleFormatHelper::optString(provider.as_object(), "samlIdentityProviderZri"));
    }
    return ::base::text::join(zris, ::base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::identity::provider
