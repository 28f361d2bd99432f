#include "platform/cli/commands/api/service/Show.h"

#include <stdexcept>
#include <vector>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/api/service/ServiceInformationProvider.h"

namespace ostrel::platform::cli::commands::api::service {

namespace {

constexpr int LABEL_WIDTH = 25;
constexpr int ACTIONS_MARGIN = 25;

}  // namespace

void Show::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--service-id", serviceId_).description("The ID of the service to look up the information");
    options.option("--service-id-alias", serviceIdAlias_)
        .description("The Service ID Alias of the service to look up the information");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    if (serviceId_) return getServiceInfoByServiceId(context, *serviceId_);
    if (serviceIdAlias_) return getServiceInfoByServiceIdAlias(context, *serviceIdAlias_);
    throw std::runtime_error("Either --service-id or --service-id-alias is required.");
}

namespace {

apiclient::RestClient servicesClient(ExecutionContext& context) {
    return apiclient::restClient<apiclient::ProjectsClientFactory, aaa::project::management::api::ServicesApi>(context);
}

}  // namespace

boost::json::object Show::getServiceInfoByServiceId(ExecutionContext& context, const std::string& serviceId) const {
    if (serviceId.empty()) throw std::runtime_error("Service ID cannot be empty.");
    return ServiceInformationProvider::byServiceId(servicesClient(context), serviceId);
}

boost::json::object Show::getServiceInfoByServiceIdAlias(ExecutionContext& context, const std::string& alias) const {
    if (alias.empty()) throw std::runtime_error("Service ID Alias cannot be empty.");
    return ServiceInformationProvider::byServiceIdAlias(servicesClient(context), alias);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string sep = base::LINE_SEPARATOR;
    auto label = [&format](const char* name) { return format.bold(ConsoleFormatHelper::padRight(name, LABEL_WIDTH)); };
    auto valueOf = [&result](const char* key) { return ConsoleFormatHelper::valueText(result.if_contains(key)); };
    const boost::json::value* types = result.if_contains("resourceTypes");
    const boost::json::value* actionsValue = result.if_contains("allowedActions");
    const boost::json::array actions =
        actionsValue && actionsValue->is_array() ? actionsValue->as_array() : boost::json::array{};

    std::string out = "Details of the " + format.bold(valueOf("serviceId")) + " service:" + sep;
    out += label("serviceId") + valueOf("serviceId") + sep;
    out += label("serviceIdAlias") + valueOf("serviceIdAlias") + sep;
    out +=
        label("resourceTypes") +
        ConsoleFormatHelper::formatStringArray(types && types->is_array() ? types->as_array() : boost::json::array{}) +
        sep;
    out += label("allowedActions") + sep;
    out += "    " + format.generateTableHeaders(actions, ACTIONS_MARGIN) + sep;
    out += indentString(format.generateContent(actions, ACTIONS_MARGIN), 4);
    return out;
}

std::string Show::formatJsonAsQuiet(const boost::json::object&) {
    return "";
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
