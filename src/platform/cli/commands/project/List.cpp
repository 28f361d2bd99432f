/*
 * Lists projects from a single request, narrowed by an optional filter. The limit goes to the
 * service, while the filter is applied here to what comes back. The limit therefore bounds the
 * projects examined, not the matches shown: if 3 of 100 returned projects match, 3 rows appear.
 */
#include "platform/cli/commands/project/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::project {

using aaa::project::management::api::ProjectsApi;

using aaa::project::management::model::ProjectResponse;

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
    declareLimit(options, limit_, "projects returned", 100);
}

const Columns<ProjectResponse>& List::columns() const {
    // Static, so the returned reference outlives the call. A project without a ZRI supplies an
    // empty string for its line.
    static const Columns<ProjectResponse> columns =
        zriLines<ProjectResponse>(
            "projects", [](const ProjectResponse& project) { return project.zri.value_or(""); },
            [](const ProjectResponse& project) -> boost::json::value { return JsonCommandBase::toJSON(project); })
            .footer(hintFooter("qev project show <project ZRI>", "to display more information about a project"));
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<ProjectResponse>& rows) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    // Both the page and its items may be absent; either way no rows are added and no error is
    // raised.
    if (const auto page = ProjectsApi::getProjectList(client, std::to_string(limit_)); page && page->items) {
        for (const auto& project : *page->items) {
            if (FilterUtil::applyFilter(filter_, project.zri, project.name, project.description)) rows.add(project);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::project
