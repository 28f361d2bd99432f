#include "platform/cli/commands/app/domain/Add.h"

#include <stdexcept>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

std::string Add::changeOne(const apiclient::RestClient& client, const std::string& app, const std::string& domain,
                           const ConsoleFormatHelper& format) const {
    TrustedDomainManagementApi::addTrustedDomain(client, app, domain);
    return "Trusted domain " + format.formatZri(domain) + " added to app " + format.formatZri(app);
}

std::string Add::changeMany(ExecutionContext& context, const apiclient::RestClient& client,
                            const std::vector<std::string>& domains) const {
    const std::string& app = appZri_.at(0);
    const auto& format = context.console().format();
    const auto count = TrustedDomainManagementApi::listTrustedDomains(client, app, std::nullopt, LIST_LIMIT);
    const std::int64_t total = count && count->total ? *count->total : 0;
    if (total + static_cast<std::int64_t>(domains.size()) > MAX_NUM_DOMAINS) {
        throw std::invalid_argument("The maximum of number of trusted domains (" + std::to_string(MAX_NUM_DOMAINS) +
                                    ") is exceeded given the " + std::to_string(total) + " trusted domains app " +
                                    format.formatZri(app) + " has and the additional " +
                                    std::to_string(domains.size()) + " trusted domains in the CSV file");
    }
    return sendBatches(
        context, domains,
        [&](const std::vector<std::string>& batch) {
            aaa::authentication::model::TrustedDomainsRequest request;
            request.domains = batch;
            TrustedDomainManagementApi::addManyTrustedDomains(client, app, request);
        },
        "Trusted domains added to " + format.formatZri(app));
}

}  // namespace ostrel::platform::cli::commands::app::domain
