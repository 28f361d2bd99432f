#include "platform/cli/commands/map/project/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/MapProjects.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::map::project {

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
}

const Columns<boost::json::object>& List::columns() const {
    using Status = boost::json::object;
    static const Columns<Status> columns =
        Columns<Status>(ITEMS_KEY)
            .column("ZRI", "projectZri",
                    [](const Status& status) { return textOf(status, "projectZri").value_or(""); })
            .fit(5)
            .style(zriStyle())
            .column("name", "name",
                    [](const Status& status) { return textOf(objectOf(status, "configuration"), "name").value_or(""); })
            .fit(5)
            .column("description", "description",
                    [](const Status& status) {
                        return textOf(objectOf(status, "configuration"), "description").value_or("");
                    })
            .boldEachTitle()
            .footer(hintFooter("qev map project show <project ZRI>", "to display more information about a map project"))
            .rowJson([](const Status& status) -> boost::json::value { return status; });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<boost::json::object>& rows) {
    for (const auto& item : MapProjects::list(MapProjects::client(context))) {
        const auto& status = asObject(item);
        const std::string name = textOf(objectOf(status, "configuration"), "name").value_or("");
        if (FilterUtil::applyFilter(filter_, textOf(status, "projectZri"), name)) rows.add(status);
    }
}

}  // namespace ostrel::platform::cli::commands::map::project
