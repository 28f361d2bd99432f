#include "platform/cli/commands/app/domain/Delete.h"

#include <stdexcept>

#include "base/json/JsonRecords.h"
#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

std::string Delete::changeOne(const apiclient::RestClient& client, const std::string& app, const std::string& domain,
                              const ConsoleFormatHelper& format) const {
    TrustedDomainManagementApi::deleteTrustedDomain(client, app, domain);
    return "Trusted domain " + format.formatZri(domain) + " deleted from app " + format.formatZri(app);
}

std::string Delete::changeMany(ExecutionContext& context, const apiclient::RestClient& client,
                               const std::vector<std::string>& domains) const {
    const std::string& app = appZri_.at(0);
    return sendBatches(
        context, domains,
        [&](const std::vector<std::string>& batch) {
            const auto partial =
                TrustedDomainManagementApi::deleteManyTrustedDomains(client, app, base::text::join(batch, ","));
            // An answer with a body reports domains that were not deleted.
            if (partial) throw std::runtime_error(base::json::writeRecord(*partial, true));
        },
        "Trusted domains deleted from app " + context.console().format().formatZri(app));
}

}  // namespace ostrel::platform::cli::commands::app::domain
