#include "platform/cli/commands/secret/List.h"

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/aaa/authentication/api/SecretManagementApi.h"
#include "platform/cli/validators/BooleanValidator.h"

namespace ostrel::platform::cli::commands::secret {

using aaa::authentication::api::SecretManagementApi;

namespace model = aaa::authentication::model;

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--enabled", enabled_)
        .validateWith<BooleanValidator>()
        .description(
            "Boolean value indicating whether only enabled or disabled external secrets are\n  returned. If not "
            "specified all secrets are returned");
}

std::vector<model::Secret> List::getSecrets(const apiclient::RestClient& client) {
    std::vector<model::Secret> secrets;
    auto page = SecretManagementApi::listSecrets.withQuery(client, SecretManagementApi::ListSecretsQueryParams{});
    while (page) {
        const auto& items = page->items.value_or(std::vector<model::Secret>{});
        secrets.insert(secrets.end(), items.begin(), items.end());
        // A page that adds nothing ends the reading, so a service repeating its token cannot keep it going.
        if (items.empty() || !page->pageToken || !page->total ||
            static_cast<long long>(secrets.size()) >= static_cast<long long>(*page->total)) {
            break;
        }
        SecretManagementApi::ListSecretsQueryParams next;
        next.pageToken(page->pageToken);
        page = SecretManagementApi::listSecrets.withQuery(client, next);
    }
    return secrets;
}

const Columns<model::Secret>& List::columns() const {
    static const Columns<model::Secret> columns =
        zriLines<model::Secret>(
            "secrets", [](const model::Secret& secret) { return secret.zri.value_or(""); },
            [](const model::Secret& secret) -> boost::json::value { return JsonCommandBase::toJSON(secret); })
            .footer([](const ListingFrame&) { return std::vector<std::string>{""}; });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::Secret>& rows) {
    const auto client = apiclient::restClient<apiclient::AuthenticationClientFactory, SecretManagementApi>(context);
    const auto secrets = getSecrets(client);
    const std::optional<bool> wanted =
        enabled_ ? std::optional<bool>(base::text::toLower(*enabled_) == "true") : std::nullopt;
    for (const auto& secret : secrets) {
        if (!wanted || secret.enabled == wanted) rows.add(secret);
    }
}

}  // namespace ostrel::platform::cli::commands::secret
