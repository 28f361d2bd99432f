#include "platform/cli/commands/group/List.h"

#include <map>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/group/GroupText.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::group {

using aaa::group::management::api::GroupApi;

namespace {
constexpr const char* GROUPS = "groups";
constexpr int ID_WIDTH = 48;
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
}

std::string List::getExtendedHelp() const {
    return std::string("Lists available groups ") + base::LINE_SEPARATOR +
           "[filter] is an optional case-sensitive argument that allows to display only groups with a matching name "
           "field " +
           base::LINE_SEPARATOR + "Example: qev group list my-group";
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::GroupManagementClientFactory, GroupApi>(context);
    const auto page = GroupApi::getMyGroups.withQuery(client, std::map<std::string, std::string>{});
    boost::json::array groups;
    if (page && page->data) {
        for (const auto& group : *page->data) {
            if (FilterUtil::applyFilter(filter_, group.name, group.id)) groups.push_back(toJSON(group));
        }
    }
    return {{GROUPS, std::move(groups)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out = format.bold(ConsoleFormatHelper::padRight("ID", ID_WIDTH) + "name");
    for (const auto& group : result.at(GROUPS).as_array()) {
        const auto& object = group.as_object();
        out += base::LINE_SEPARATOR + ConsoleFormatHelper::padRight(requiredText(object, "id") + " ", ID_WIDTH) +
               ConsoleFormatHelper::optString(object, "name");
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> ids;
    for (const auto& group : result.at(GROUPS).as_array()) ids.push_back(requiredText(group.as_object(), "id"));
    return joinLines(ids);
}

}  // namespace ostrel::platform::cli::commands::group
