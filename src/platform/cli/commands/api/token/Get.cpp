#include "platform/cli/commands/api/token/Get.h"

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::api::token {

void Get::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

std::string Get::expiresAtText(std::chrono::system_clock::time_point expiry) {
    if (expiry == std::chrono::system_clock::time_point::max()) return "+1000000000-12-31T23:59:59.999999999Z";
    return base::json::formatInstant(expiry);
}

boost::json::object Get::executeJson(ExecutionContext& context) {
    const Token token = context.getToken(true);
    boost::json::object result;
    result["accessToken"] = token.tokenString;
    result["expiresAt"] = expiresAtText(token.tokenExpiration);
    return result;
}

std::string Get::formatJson(const boost::json::object& result, const ConsoleFormatHelper&) {
    return "Token: " + ConsoleFormatHelper::optString(result, "accessToken") + base::LINE_SEPARATOR +
           "Token Expires at: " + ConsoleFormatHelper::optString(result, "expiresAt");
}

std::string Get::formatJsonAsQuiet(const boost::json::object& result) {
    return ConsoleFormatHelper::optString(result, "accessToken");
}

}  // namespace ostrel::platform::cli::commands::api::token
