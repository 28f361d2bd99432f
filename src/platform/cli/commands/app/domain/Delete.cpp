#include "platform/cli/commands/app/domain/Delete.h"

#include <stdexcept>

#include "base/json/JsonRecords.h"
#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/validators/RequiredFieldValidator.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

std::string Delete::executeVerbose(ExecutionContext& context) {
    validate(domain_, domainList_);
    const auto client = AppCommandGroup::buildTrustedDomainManagementApi(context);
    const std::string& app = appZri_.at(0);
    const auto& format = context.console().format();
    if (domain_) {
        RequiredFieldValidator().validate("--domain", *domain_);
        TrustedDomainManagementApi::deleteTrustedDomain(client, app, *domain_);
        return "Trusted domain " + format.formatZri(*domain_) + " deleted from app " + format.formatZri(app);
    }
    const auto domains = removeDuplicates(DomainFileValidator::validateAndGetDomains(*domainList_));
    return sendBatches(
        context, domains,
        [&](const std::vector<std::string>& batch) {
            const auto partial =
                TrustedDomainManagementApi::deleteManyTrustedDomains(client, app, base::text::join(batch, ","));
            // An answer with a body reports domains that were not deleted.
            if (partial) throw std::runtime_error(base::json::writeRecord(*partial, true));
        },
        "Trusted domains deleted from app " + format.formatZri(app));
}

}  // namespace ostrel::platform::cli::commands::app::domain
