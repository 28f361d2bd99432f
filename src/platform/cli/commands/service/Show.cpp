#include "platform/cli/commands/service/Show.h"

#include <utility>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service {

boost::json::object Show::executeJson(ExecutionContext& context) {
    const auto client = publicServiceClient(context);
    const auto service = tav::api::ServiceApi::getService(client, params_.at(SERVICE_ZRI), UUIDUtil::randomUUID());
    return toJSON(service.value_or(tav::model::Service{}));
}

std::string Show::buildServiceTags(const boost::json::object& result) {
    std::string out;
    bool first = true;
    for (const auto& tag : arrayOf(result, "tags")) {
        if (!first) out += ", ";
        first = false;
        out += ConsoleFormatHelper::valueText(&tag);
    }
    return out;
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string sep = base::LINE_SEPARATOR;
    const std::pair<const char*, std::string> rows[] = {
        {"name", textOf(result, "name")},         {"ZRI", format.formatZri(textOf(result, "zri"))},
        {"summary", textOf(result, "summary")},   {"state", textOf(result, "state")},
        {"base URL", textOf(result, "baseUrl")},  {"version", textOf(result, "version")},
        {"protocol", textOf(result, "protocol")}, {"tags", buildServiceTags(result)},
    };
    std::string out = "Details of the service:" + sep;
    for (const auto& [label, value] : rows) {
        out += format.bold(ConsoleFormatHelper::padRight(std::string(label) + " ", 25)) + value + sep;
    }
    return out;
}

std::string Show::formatJsonAsQuiet(const boost::json::object& result) {
    return textOf(result, "zri");
}

}  // namespace ostrel::platform::cli::commands::service
