#include "platform/cli/commands/group/Create.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupText.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"

namespace ostrel::platform::cli::commands::group {

using aaa::group::management::api::GroupApi;

void Create::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("group name").description("<group name>");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::GroupManagementClientFactory, GroupApi>(context);
    GroupApi::Group group;
    group.name = params_.at(0);
    const auto created = GroupApi::createGroup(client, group);
    return toJSON(created.value_or(GroupApi::Group{}));
}

std::string Create::formatJson(const boost::json::object& result, const ConsoleFormatHelper&) {
    return "Group " + requiredText(result, "id") + " has been created";
}

std::string Create::formatJsonAsQuiet(const boost::json::object& result) {
    return requiredText(result, "id");
}

}  // namespace ostrel::platform::cli::commands::group
