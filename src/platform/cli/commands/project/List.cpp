#include "platform/cli/commands/project/List.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;

namespace {

std::vector<std::string> zrisOf(const boost::json::object& result) {
    std::vector<std::string> zris;
    if (const auto* projects = result.if_contains("projects"); projects && projects->is_array()) {
        for (const auto& project : projects->as_array()) {
            const auto* zri = project.is_object() ? project.as_object().if_contains("zri") : nullptr;
            zris.push_back(zri && zri->is_string() ? std::string(zri->as_string()) : std::string());
        }
    }
    return zris;
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
    options.option("--limit", limit_)
        .description("Specifies the maximum number of projects returned, the default value is 100");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    boost::json::array selected;
    if (const auto page = ProjectsApi::getProjectList(client, std::to_string(limit_)); page && page->items) {
        for (const auto& project : *page->items) {
            if (FilterUtil::applyFilter(filter_, project.zri, project.name, project.description)) {
                selected.emplace_back(toJSON(project));
            }
        }
    }
    return {{"projects", std::move(selected)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string text;
    for (const auto& zri : zrisOf(result)) text += format.formatZri(zri) + base::LINE_SEPARATOR;
    if (text.empty()) return text;
    return text + base::LINE_SEPARATOR + "Use " + format.bold("qev project show <project ZRI>") +
           " to display more information about a project";
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    for (const auto& zri : zrisOf(result)) {
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += zri;
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::project
