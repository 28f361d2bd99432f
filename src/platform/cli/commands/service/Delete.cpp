#include "platform/cli/commands/service/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/tav/internal/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service {

void Delete::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "service ZRI");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const std::string& zri = params_.at(SERVICE_ZRI);
    const auto client =
        apiclient::restClient<apiclient::TAVInternalClientFactory, tav::internal::api::ServiceApi>(context);
    tav::internal::api::ServiceApi::deleteService(client, zri, UUIDUtil::randomUUID());
    return "Service " + context.console().format().formatZri(zri) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::service
