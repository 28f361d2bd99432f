/*
 * Asks the project-management service which actions a resource type offers under a given filter
 * and prints them one per line. executeJson validates both parameters before it creates the
 * client, and the two format methods work purely on the JSON object it returns.
 */
#include "platform/cli/commands/resource/action/ActionCommands.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/converters/ResourceActionTypeFilterConverter.h"

namespace ostrel::platform::cli::commands::resource::action {

using aaa::project::management::api::ResourceInfoAndManagementApi;

namespace {

// These positions must match the order of the names in declareOptions.
constexpr std::size_t RESOURCE_TYPE_INDEX = 0;
constexpr std::size_t ACTION_TYPE_FILTER_INDEX = 1;

}  // namespace

std::string List::getDescription() const {
    return "Lists resource type specific actions based on action type filters applied\n\n"
           "<type> The type of a resource to list actions for. eg: catalog\n\n"
           "<filter> could be either \"project-enabled\" or \"available-to-link\"";
}

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, {"type", "filter"});
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const std::string& resourceType = params_.at(RESOURCE_TYPE_INDEX);
    // The typed filter word is turned into an enum first and back into text for the request, so
    // the service receives the enum's own spelling.
    const ResourceActionType type = ResourceActionTypeFilterConverter().convert(params_.at(ACTION_TYPE_FILTER_INDEX));
    commands::project::ResourceCommandUtil::requirePathSegment(resourceType, "resource type");
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context);
    // A missing answer is replaced by a default actions list, so the format methods still get an
    // object.
    return toJSON(ResourceInfoAndManagementApi::getResourceTypeActionList(api, resourceType,
                                                                          std::string(resourceActionTypeValue(type)))
                      .value_or(aaa::project::management::model::ServiceActionsList{}));
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    // No separator is needed after the title, because the quiet text begins with a line end.
    return format.bold("allowed actions") + formatJsonAsQuiet(result);
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    // A missing member or one that is not an array counts as no actions, and the text is then a
    // single line end. For the actions a and b it is: line end, a, line end, b, line end.
    if (const auto* actions = result.if_contains("allowedActions"); actions && actions->is_array()) {
        for (const auto& action : actions->as_array())
            text += base::LINE_SEPARATOR + ConsoleFormatHelper::valueText(&action);
    }
    return text + base::LINE_SEPARATOR;
}

}  // namespace ostrel::platform::cli::commands::resource::action
