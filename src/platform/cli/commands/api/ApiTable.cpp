#include "platform/cli/commands/api/ApiTable.h"

#include "base/LineSeparator.h"

namespace ostrel::platform::cli::commands::api {

boost::json::object apisObject(const std::vector<lookup::model::API>& apis) {
    boost::json::array array;
    for (const auto& api : apis) array.push_back(lookup::model::toJson(api));
    return boost::json::object{{"apis", std::move(array)}};
}

std::string apisTable(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out = format.bold(ConsoleFormatHelper::padRight("API", 40) +
                                  ConsoleFormatHelper::padRight("version", 20) + "base URL");
    if (const auto* apis = result.if_contains("apis"); apis && apis->is_array()) {
        for (const auto& entry : apis->as_array()) {
            if (!entry.is_object()) continue;
            const auto& api = entry.as_object();
            out += base::LINE_SEPARATOR;
            out += ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(api, "api") + " ", 40);
            out += ConsoleFormatHelper::padRight(ConsoleFormatHelper::optString(api, "version") + " ", 20);
            out += ConsoleFormatHelper::optString(api, "baseURL");
        }
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::api
