#include "platform/cli/commands/api/token/Get.h"

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli::commands::api::token {

void Get::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

std::string Get::expiresAtText(std::chrono::system_clock::time_point expiry) {
    if (expiry == std::chrono::system_clock::time_point::max()) return "+1000000000-12-31T23:59:59.999999999Z";
    return base::json::formatInstant(expiry);
}

IssuedToken Get::executeRecord(ExecutionContext& context) {
    const Token token = context.getToken(true);
    return {token.tokenString, expiresAtText(token.tokenExpiration)};
}

std::string Get::formatRecord(const IssuedToken& token, const ConsoleFormatHelper&) {
    return "Token: " + token.accessToken + base::LINE_SEPARATOR + "Token Expires at: " + token.expiresAt;
}

std::string Get::formatRecordAsQuiet(const IssuedToken& token) {
    return token.accessToken;
}

}  // namespace ostrel::platform::cli::commands::api::token
