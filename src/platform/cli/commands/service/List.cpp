#include "platform/cli/commands/service/List.h"

#include <map>
#include <string>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service {

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = publicServiceClient(context);
    const auto services = tav::api::ServiceApi::getServices.withQuery(client, UUIDUtil::randomUUID(),
                                                                      std::map<std::string, std::string>{});
    boost::json::array items;
    if (services) {
        for (const auto& service : *services) items.push_back(toJSON(service));
    }
    return {{SERVICES_FIELD, std::move(items)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const std::string sep = base::LINE_SEPARATOR;
    std::string out = format.bold(ConsoleFormatHelper::padRight("name", 50)) +
                      format.bold(ConsoleFormatHelper::padRight("version", 15)) +
                      format.bold(ConsoleFormatHelper::padRight("ZRI", 66));
    const auto& services = arrayOf(result, SERVICES_FIELD);
    static const boost::json::object none;
    for (const auto& item : services) {
        const auto& service = item.is_object() ? item.get_object() : none;
        out += sep + ConsoleFormatHelper::padRight(requiredText(service, "name") + " ", 50) +
               ConsoleFormatHelper::padRight(requiredText(service, "version") + " ", 15) +
               format.formatZri(textOf(service, "zri"));
    }
    if (!services.empty()) {
        out += sep + sep + "Use " + format.bold("qev service show <service ZRI>") +
               " to display more information about a service";
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return joinedTexts(arrayOf(result, SERVICES_FIELD), "zri");
}

}  // namespace ostrel::platform::cli::commands::service
