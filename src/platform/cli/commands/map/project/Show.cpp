#include "platform/cli/commands/map/project/Show.h"

#include <utility>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/map/project/MapProjects.h"
#include "platform/cli/exception/NotFoundException.h"

namespace ostrel::platform::cli::commands::map::project {

void Show::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const std::string projectZri = params_.at(0);
    context.switchScope(projectZri);
    auto status = MapProjects::find(MapProjects::list(MapProjects::client(context)), projectZri);
    if (!status) throw NotFoundException("No map project found for the given ZRI: " + projectZri);
    return std::move(*status);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return "Details of the " + format.formatZri(textOf(result, "projectZri").value_or("")) +
           " map project:" + base::LINE_SEPARATOR + formatProjectDetails(result, format);
}

std::string Show::formatProjectDetails(const boost::json::object& status, const ConsoleFormatHelper& format) {
    const auto& configuration = objectOf(status, "configuration");
    const std::pair<const boost::json::object*, const char*> details[] = {
        {&configuration, "name"},          {&status, "projectId"},     {&configuration, "description"},
        {&status, "projectZri"},           {&status, "mapProjectZri"}, {&status, "state"},
        {&configuration, "baseMapSource"}, {&status, "baseMapZri"},    {&status, "rootProjectZri"},
    };
    std::string out;
    for (const auto& [source, key] : details) out += format.formatOutputWithFront(*source, key, key, 25, true);
    if (const auto* resources = status.if_contains("resources"); resources && resources->is_array()) {
        out += formatResourceReferences(resources->get_array(), format);
    }
    return out;
}

int Show::getMaxResourceZriLength(const boost::json::array& resources) {
    return longestNestedText(resources, "value", "zri", 10);
}

std::string Show::formatResourceReferences(const boost::json::array& resources, const ConsoleFormatHelper& format) {
    const int formatWidth = ConsoleFormatHelper::getFieldLength(resources, "format", 10);
    const int zriWidth = getMaxResourceZriLength(resources);
    const std::string sep = base::LINE_SEPARATOR;
    std::string out = sep + format.bold("Resources: ") + sep +
                      format.bold(ConsoleFormatHelper::padRight("format", formatWidth)) +
                      format.bold(ConsoleFormatHelper::padRight("zri", zriWidth)) + format.bold("phases");
    for (const auto& element : resources) {
        const auto& resource = asObject(element);
        const auto* value = resource.if_contains("value");
        std::string zriCell;
        if (value && !value->is_null()) {
            const std::string zri = textOf(asObject(*value), "zri").value_or("");
            if (zri.empty()) continue;
            zriCell = format.formatZri(ConsoleFormatHelper::padRight(zri, zriWidth));
        } else {
            zriCell = ConsoleFormatHelper::padRight("", zriWidth);
        }
        const auto* phases = resource.if_contains("phases");
        out += sep + ConsoleFormatHelper::formatOutput(resource, "format", formatWidth) + zriCell +
               formatEnums(phases ? boost::json::serialize(*phases) : "");
    }
    return out;
}

std::string Show::formatEnums(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '[' && c != ']' && c != '"' && c != '\\') out += c;
    }
    return out;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(objectOf(result, "configuration"), "name").value_or("");
}

}  // namespace ostrel::platform::cli::commands::map::project
