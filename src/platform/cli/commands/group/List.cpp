#include "platform/cli/commands/group/List.h"

#include <map>
#include <vector>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/group/management/api/GroupApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::group {

using aaa::group::management::api::GroupApi;

namespace {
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

const Columns<List::Group>& List::columns() const {
    static const Columns<Group> columns =
        Columns<Group>("groups")
            .column("ID", "id", [](const Group& group) { return requiredField(group.id, "id"); })
            .width(ID_WIDTH)
            .quietId()
            .column("name", "name", [](const Group& group) { return group.name.value_or(""); })
            .rowJson([](const Group& group) -> boost::json::value { return JsonCommandBase::toJSON(group); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<Group>& rows) {
    const auto client = apiclient::restClient<apiclient::GroupManagementClientFactory, GroupApi>(context);
    const auto page = GroupApi::getMyGroups.withQuery(client, std::map<std::string, std::string>{});
    std::vector<Group> groups;
    if (page && page->data) {
        for (const auto& group : *page->data) {
            if (FilterUtil::applyFilter(filter_, group.name, group.id)) groups.push_back(group);
        }
    }
    rows.addAll(groups);
}

}  // namespace ostrel::platform::cli::commands::group
