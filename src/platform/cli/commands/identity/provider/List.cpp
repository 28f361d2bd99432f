#include "platform/cli/commands/identity/provider/List.h"

#include <algorithm>
#include <vector>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider {

using aaa::authentication::api::ManageSamlIdentityProvidersApi;

namespace {
constexpr const char* PROVIDERS = "samlIdentityProviders";
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareLimit(options, limit_, "SAML identity providers returned", 100);
    options.option("--enabled", enabled_)
        .description(
            "Boolean option. If set to true - filters by enabled SAML identity providers. If not specified all SAML "
            "identity providers are returned");
}

const Columns<List::Provider>& List::columns() const {
    static const Columns<Provider> columns =
        Columns<Provider>(PROVIDERS)
            .column("SAML identity provider ZRI", "samlIdentityProviderZri", &Provider::samlIdentityProviderZri)
            .fit(10, 36)
            .style(zriStyle())
            .column("display name", "name", &Provider::name)
            .fit(10, 22)
            .column("enabled", "enabled", &Provider::enabled)
            .boldEachTitle()
            .footer(hintFooter("qev identity provider show <provider ZRI>",
                               "to display more information about SAML identity provider"))
            .belowEmptyHeader(hintFooter("qev identity provider show <provider ZRI>",
                                         "to display more information about SAML identity provider"))
            .rowJson([](const Provider& provider) -> boost::json::value { return JsonCommandBase::toJSON(provider); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Provider>& rows) {
    const std::string realm = realmZri(context);
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ManageSamlIdentityProvidersApi>(context);
    const auto query = ManageSamlIdentityProvidersApi::GetIdpConfigsQueryParams().enabled(enabled_).limit(limit_);
    const auto page = ManageSamlIdentityProvidersApi::getIdpConfigs.withQuery(client, realm, newCallIds(), query);
    if (page && page->items) rows.addAll(*page->items);
}

}  // namespace ostrel::platform::cli::commands::identity::provider
