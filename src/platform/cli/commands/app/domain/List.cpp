#include "platform/cli/commands/app/domain/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

namespace {
std::string joined(const boost::json::object& result) {
    std::string out;
    const auto* domains = result.if_contains(List::TRUSTED_DOMAINS);
    if (domains == nullptr || !domains->is_array()) return out;
    for (const auto& domain : domains->as_array()) {
        if (domain.is_string()) out += base::LINE_SEPARATOR + std::string(domain.as_string());
    }
    return out;
}
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(appZri_).arity(1).required().placeholder("app ZRI").description("<app ZRI>");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = AppCommandGroup::buildTrustedDomainManagementApi(context);
    const std::string& app = appZri_.at(0);
    zri::ZRI::fromString(app);
    boost::json::array domains;
    std::optional<std::string> token;
    do {
        const auto page = TrustedDomainManagementApi::listTrustedDomains(client, app, token, std::nullopt);
        if (!page) break;
        for (const auto& domain : page->items.value_or(std::vector<std::string>{})) domains.emplace_back(domain);
        // A page that repeats the token it was asked with ends the reading.
        token = page->pageToken && page->pageToken != token ? page->pageToken : std::nullopt;
    } while (token);
    return {{TRUSTED_DOMAINS, std::move(domains)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return format.bold(TRUSTED_DOMAINS) + joined(result);
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return joined(result);
}

}  // namespace ostrel::platform::cli::commands::app::domain
