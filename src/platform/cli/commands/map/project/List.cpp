#include "platform/cli/commands/map/project/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/MapProjects.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::map::project {

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    boost::json::array kept;
    for (const auto& item : MapProjects::list(MapProjects::client(context))) {
        const auto& status = asObject(item);
        const std::string name = textOf(objectOf(status, "configuration"), "name").value_or("");
        if (FilterUtil::applyFilter(filter_, textOf(status, "projectZri"), name)) kept.push_back(item);
    }
    return {{ITEMS_KEY, std::move(kept)}};
}

int List::getProjectNameLength(const boost::json::array& items) {
    return longestNestedText(items, "configuration", "name", 5);
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& items = itemsOf(result);
    const int zriWidth = ConsoleFormatHelper::getFieldLength(items, "projectZri", 5);
    const int nameWidth = getProjectNameLength(items);
    const std::string sep = base::LINE_SEPARATOR;
    std::string out = format.bold(ConsoleFormatHelper::padRight("ZRI", zriWidth)) +
                      format.bold(ConsoleFormatHelper::padRight("name", nameWidth)) + format.bold("description");
    for (const auto& item : items) {
        const auto& status = asObject(item);
        const auto& configuration = objectOf(status, "configuration");
        out += sep + format.formatZri(ConsoleFormatHelper::formatOutput(status, "projectZri", zriWidth)) +
               ConsoleFormatHelper::formatOutput(configuration, "name", nameWidth) +
               textOf(configuration, "description").value_or("");
    }
    if (!items.empty()) {
        out += sep + sep + "Use " + format.bold("qev map project show <project ZRI>") +
               " to display more information about a map project";
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return joinedTexts(itemsOf(result), "projectZri");
}

}  // namespace ostrel::platform::cli::commands::map::project
