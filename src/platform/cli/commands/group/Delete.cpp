#include "platform/cli/commands/group/Delete.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupPrincipals.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"

namespace ostrel::platform::cli::commands::group {

using aaa::group::management::api::GroupApi;

void Delete::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("group ID").description("<group ID>");
}

std::string Delete::executeVerbose(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::GroupManagementClientFactory, GroupApi>(context);
    const GroupPrincipals principals(context, params_.at(0));
    GroupApi::deleteGroup(client, principals.groupZri());
    return "Group " + principals.groupId() + " has been deleted";
}

}  // namespace ostrel::platform::cli::commands::group
