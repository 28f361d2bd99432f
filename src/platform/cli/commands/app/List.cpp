#include "platform/cli/commands/app/List.h"

#include <stdexcept>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/app/AppSerializer.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

namespace model = aaa::authentication::model;

namespace {

std::string actionDescription(const std::string& action) {
    return "Filters the list of returned apps based on the caller having the " + action +
           " permission action over the returned apps";
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
    declareLimit(options, limit_, "apps returned", 100);
    options.flag("--read", read_).description(actionDescription("read"));
    options.flag("--write", write_).description(actionDescription("write"));
    options.flag("--manage", manage_).description(actionDescription("manage"));
    options.flag("--share", share_).description(actionDescription("share"));
}

void List::validate() const {
    if (int(read_) + int(write_) + int(manage_) + int(share_) > 1) {
        throw std::invalid_argument("Only one permission action (--read/--write/--manage/--share) can be specified");
    }
}

std::optional<std::string> List::getActionFilter() const {
    if (read_) return "read";
    if (write_) return "write";
    if (manage_) return "manage";
    if (share_) return "share";
    return std::nullopt;
}

const Columns<model::AppInfo>& List::columns() const {
    static const Columns<model::AppInfo> columns =
        Columns<model::AppInfo>("apps")
            .column("ZRI", "zri", [](const model::AppInfo& app) { return app.zri.get().value_or(""); })
            .widthUnspaced(ZRI_WIDTH)
            .style(zriStyle())
            .column("name", "name", [](const model::AppInfo& app) { return app.name.get().value_or(""); })
            .footer(hintFooter("qev app show <app ZRI>", "to display more information about an app"))
            .belowEmptyHeader([](const ListingFrame&) { return std::vector<std::string>{""}; })
            .rowJson([](const model::AppInfo& app) -> boost::json::value { return AppSerializer::serializeApp(app); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<model::AppInfo>& rows) {
    validate();
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    ApplicationManagementApi::ListApplicationsQueryParams query;
    query.limit(limit_);
    if (const auto action = getActionFilter()) query.action(*action);
    const auto page = ApplicationManagementApi::listApplications.withQuery(client, query);
    const std::optional<std::string> filter =
        filter_.empty() ? std::nullopt : std::optional<std::string>(filter_.front());
    if (!page || !page->items) return;
    for (const auto& app : *page->items) {
        if (FilterUtil::applyFilter(filter, app.zri.get(), app.id.get(), app.name.get(), app.description.get())) {
            rows.add(app);
        }
    }
}

}  // namespace ostrel::platform::cli::commands::app
