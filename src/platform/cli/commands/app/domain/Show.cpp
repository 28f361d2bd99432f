#include "platform/cli/commands/app/domain/Show.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/TrustedDomainManagementApi.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/AppCommandGroup.h"

namespace ostrel::platform::cli::commands::app::domain {

using aaa::authentication::api::TrustedDomainManagementApi;

void Show::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"app ZRI", "trusted domain URI"});
}

std::string Show::executeVerbose(ExecutionContext& context) {
    const auto client = AppCommandGroup::buildTrustedDomainManagementApi(context);
    TrustedDomainManagementApi::getTrustedDomain(client, params_.at(APP_ZRI), params_.at(DOMAIN_URI));
    const auto& format = context.console().format();
    return "App " + format.formatZri(params_.at(APP_ZRI)) + " has trusted domain " +
           format.formatZri(params_.at(DOMAIN_URI));
}

}  // namespace ostrel::platform::cli::commands::app::domain
