#include "platform/cli/commands/secret/List.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/aaa/authentication/api/SecretManagementApi.h"
#include "platform/cli/validators/BooleanValidator.h"

namespace ostrel::platform::cli::commands::secret {

using aaa::authentication::api::SecretManagementApi;

namespace model = aaa::authentication::model;

namespace {
std::vector<std::string> zrisOf(const boost::json::object& result) {
    std::vector<std::string> zris;
    const auto* secrets = result.if_contains("secrets");
    if (secrets == nullptr || !secrets->is_array()) return zris;
    for (const auto& secret : secrets->as_array()) {
        const auto* zri = secret.is_object() ? secret.as_object().if_contains("zri") : nullptr;
        zris.push_back(zri != nullptr && zri->is_string() ? std::string(zri->as_string()) : "");
    }
    return zris;
}
}  // namespace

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

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::AuthenticationClientFactory, SecretManagementApi>(context);
    const auto secrets = getSecrets(client);
    const std::optional<bool> wanted =
        enabled_ ? std::optional<bool>(base::text::toLower(*enabled_) == "true") : std::nullopt;
    boost::json::array kept;
    for (const auto& secret : secrets) {
        if (wanted && secret.enabled != wanted) continue;
        kept.emplace_back(toJSON(secret));
    }
    return {{"secrets", std::move(kept)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out;
    for (const auto& zri : zrisOf(result)) out += format.formatZri(zri) + base::LINE_SEPARATOR;
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return base::text::join(zrisOf(result), base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::secret
