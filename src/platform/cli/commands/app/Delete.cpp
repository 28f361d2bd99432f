#include "platform/cli/commands/app/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/commands/app/AppCommandGroup.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    ApplicationManagementApi::deleteApplication(client, params_.at(0));
    return "Application " + context.console().format().formatZri(params_.at(0)) + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::app
