#include "platform/cli/commands/identity/provider/template/List.h"

#include <vector>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider::templates {

using aaa::authentication::api::SamlIdentityProviderTemplatesApi;

namespace {
constexpr const char* TEMPLATES = "samlIdentityProviderTemplates";
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    declareLimit(options, limit_, "identity provider templates returned", 100);
}

const Columns<List::Template>& List::columns() const {
    static const Columns<Template> columns =
        Columns<Template>(TEMPLATES)
            .column("ID", "id", &Template::id)
            .fit(10)
            .column("name", "name", &Template::name)
            .boldEachTitle()
            .rowJson([](const Template& entry) -> boost::json::value { return JsonCommandBase::toJSON(entry); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Template>& rows) {
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, SamlIdentityProviderTemplatesApi>(context);
    const auto query = SamlIdentityProviderTemplatesApi::ListOfIdpTemplatesQueryParams().limit(limit_);
    const auto page = SamlIdentityProviderTemplatesApi::listOfIdpTemplates.withQuery(client, newCallIds(), query);
    if (page && page->items) rows.addAll(*page->items);
}

}  // namespace ostrel::platform::cli::commands::identity::provider::templates
