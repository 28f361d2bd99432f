#include "platform/cli/commands/api/service/Show.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "base/LineSeparator.h"
#include "base/console/Padding.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/api/service/ServiceInformationProvider.h"

namespace ostrel::platform::cli::commands::api::service {

namespace model = aaa::project::management::model;

namespace {

constexpr int LABEL_WIDTH = 25;
constexpr int ACTIONS_MARGIN = 25;

// A column of the allowed-actions table: its title and the text of an action, none when the action lacks it.
struct ActionColumn {
    const char* title;
    std::function<std::optional<std::string>(const model::ServiceInformationAllowedActions&)> text;
};

const std::vector<ActionColumn>& actionColumns() {
    static const std::vector<ActionColumn> columns = {
        {"action", [](const model::ServiceInformationAllowedActions& a) { return a.action; }},
        {"resourceRequired",
         [](const model::ServiceInformationAllowedActions& a) -> std::optional<std::string> {
             if (!a.resourceRequired) return std::nullopt;
             return *a.resourceRequired ? "true" : "false";
         }},
    };
    return columns;
}

// The header line and the lines of the table: the columns the first action has, each as wide as its longest text
// plus the margin.
std::pair<std::string, std::string> actionsTable(const std::vector<model::ServiceInformationAllowedActions>& actions,
                                                 const ConsoleFormatHelper& format) {
    if (actions.empty()) return {};
    std::vector<std::pair<const ActionColumn*, int>> columns;
    for (const auto& column : actionColumns()) {
        if (!column.text(actions.front())) continue;
        const int width = ConsoleFormatHelper::getFieldLength(
            actions,
            [&column](const model::ServiceInformationAllowedActions& a) {
                return base::console::displayLength(column.text(a).value_or(""));
            },
            ACTIONS_MARGIN);
        columns.emplace_back(&column, width);
    }
    std::string header;
    for (const auto& [column, width] : columns) header += ConsoleFormatHelper::padRight(column->title, width);
    std::string content;
    for (const auto& action : actions) {
        for (const auto& [column, width] : columns) {
            content +=
                ConsoleFormatHelper::padRight(format.formatValue(column->text(action).value_or("")) + " ", width);
        }
        content += base::LINE_SEPARATOR;
    }
    return {format.bold(header), content};
}

apiclient::RestClient servicesClient(ExecutionContext& context) {
    return apiclient::restClient<apiclient::ProjectsClientFactory, aaa::project::management::api::ServicesApi>(context);
}

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--service-id", serviceId_).description("The ID of the service to look up the information");
    options.option("--service-id-alias", serviceIdAlias_)
        .description("The Service ID Alias of the service to look up the information");
}

Show::ServiceInformation Show::executeRecord(ExecutionContext& context) {
    if (serviceId_) return getServiceInfoByServiceId(context, *serviceId_);
    if (serviceIdAlias_) return getServiceInfoByServiceIdAlias(context, *serviceIdAlias_);
    throw std::runtime_error("Either --service-id or --service-id-alias is required.");
}

Show::ServiceInformation Show::getServiceInfoByServiceId(ExecutionContext& context,
                                                         const std::string& serviceId) const {
    if (serviceId.empty()) throw std::runtime_error("Service ID cannot be empty.");
    return ServiceInformationProvider::byServiceId(servicesClient(context), serviceId);
}

Show::ServiceInformation Show::getServiceInfoByServiceIdAlias(ExecutionContext& context,
                                                              const std::string& alias) const {
    if (alias.empty()) throw std::runtime_error("Service ID Alias cannot be empty.");
    return ServiceInformationProvider::byServiceIdAlias(servicesClient(context), alias);
}

boost::json::object Show::toJson(const ServiceInformation& service) const {
    return ServiceInformationProvider::toJSON(service);
}

std::string Show::formatRecord(const ServiceInformation& service, const ConsoleFormatHelper& format) {
    const std::string sep = base::LINE_SEPARATOR;
    auto label = [&format](const char* name) { return format.bold(ConsoleFormatHelper::padRight(name, LABEL_WIDTH)); };
    const std::string id = service.serviceId.value_or("");
    const auto [header, content] =
        actionsTable(service.allowedActions.value_or(std::vector<model::ServiceInformationAllowedActions>{}), format);

    std::string out = "Details of the " + format.bold(id) + " service:" + sep;
    out += label("serviceId") + id + sep;
    out += label("serviceIdAlias") + service.serviceIdAlias.value_or("") + sep;
    out += label("resourceTypes") +
           ConsoleFormatHelper::formatStringArray(service.resourceTypes.value_or(std::vector<std::string>{})) + sep;
    out += label("allowedActions") + sep;
    out += "    " + header + sep;
    out += indentString(content, 4);
    return out;
}

std::string Show::indentString(const std::string& text, int blanks) {
    const std::string sep = base::LINE_SEPARATOR;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + sep.size();
    }
    while (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    std::string out;
    for (const auto& piece : pieces) out += std::string(static_cast<std::size_t>(blanks), ' ') + piece + sep;
    return out;
}

}  // namespace ostrel::platform::cli::commands::api::service
