#include "platform/cli/commands/app/List.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/app/AppCommandGroup.h"
#include "platform/cli/commands/app/AppProperties.h"
#include "platform/cli/commands/app/AppSerializer.h"
#include "platform/cli/aaa/authentication/api/ApplicationManagementApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::app {

using aaa::authentication::api::ApplicationManagementApi;

namespace model = aaa::authentication::model;

namespace {

std::string appText(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value != nullptr && value->is_string() ? std::string(value->as_string()) : "";
}

const boost::json::array& appsOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* apps = result.if_contains("apps");
    return apps != nullptr && apps->is_array() ? apps->as_array() : none;
}

std::string actionDescription(const std::string& action) {
    return "Filters the list of returned apps based on the caller having the " + action +
           " permission action over the returned apps";
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
    options.option("--limit", limit_)
        .description("Specifies the maximum number of apps returned, the default value is 100");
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

boost::json::object List::executeJson(ExecutionContext& context) {
    validate();
    const auto client = AppCommandGroup::buildApplicationManagementApi(context);
    ApplicationManagementApi::ListApplicationsQueryParams query;
    query.limit(limit_);
    if (const auto action = getActionFilter()) query.action(*action);
    const auto page = ApplicationManagementApi::listApplications.withQuery(client, query);
    const std::optional<std::string> filter =
        filter_.empty() ? std::nullopt : std::optional<std::string>(filter_.front());
    std::vector<model::AppInfo> kept;
    if (page && page->items) {
        for (const auto& app : *page->items) {
            if (FilterUtil::applyFilter(filter, app.zri.get(), app.id.get(), app.name.get(), app.description.get())) {
                kept.push_back(app);
            }
        }
    }
    return AppSerializer::serializeApps(kept);
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out = format.bold(ConsoleFormatHelper::padRight("ZRI", ZRI_WIDTH) + "name") + base::LINE_SEPARATOR;
    const auto& apps = appsOf(result);
    for (const auto& entry : apps) {
        if (!entry.is_object()) continue;
        const auto& app = entry.as_object();
        // The width counts the characters shown, so the highlighting does not narrow the column.
        out += ConsoleFormatHelper::padRight(format.formatZri(appText(app, AppProperties::ZRI)), ZRI_WIDTH) +
               appText(app, AppProperties::NAME) + base::LINE_SEPARATOR;
    }
    if (!apps.empty()) {
        out += std::string(base::LINE_SEPARATOR) + "Use " + format.bold("qev app show <app ZRI>") +
               " to display more information about an app";
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    for (const auto& entry : appsOf(result)) {
        if (!entry.is_object()) continue;
        if (!out.empty()) out += base::LINE_SEPARATOR;
        out += appText(entry.as_object(), AppProperties::ZRI);
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::app
