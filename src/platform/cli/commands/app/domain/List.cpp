#include "platform/cli/commands/app/domain/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

const Columns<std::string>& List::columns() const {
    static const Columns<std::string> columns =
        Columns<std::string>(TRUSTED_DOMAINS)
            .column("domain", "domain", [](const std::string& domain) { return domain; })
            .heading(
                [](const ListingFrame& frame) { return std::vector<std::string>{frame.format.bold(TRUSTED_DOMAINS)}; })
            .lines([](const std::string& domain, const ConsoleFormatHelper&) { return domain; })
            .blankLineBeforeQuiet()
            .rowJson([](const std::string& domain) { return boost::json::value(domain); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<std::string>& rows) {
    const auto client = AppCommandGroup::buildTrustedDomainManagementApi(context);
    const std::string& app = params_.at(0);
    zri::ZRI::fromString(app);
    std::vector<std::string> domains;
    std::optional<std::string> token;
    do {
        const auto page = TrustedDomainManagementApi::listTrustedDomains(client, app, token, std::nullopt);
        if (!page) break;
        const auto& items = page->items.value_or(std::vector<std::string>{});
        domains.insert(domains.end(), items.begin(), items.end());
        // A page that repeats the token it was asked with ends the reading.
        token = page->pageToken && page->pageToken != token ? page->pageToken : std::nullopt;
    } while (token);
    rows.addAll(domains);
}

}  // namespace ostrel::platform::cli::commands::app::domain
