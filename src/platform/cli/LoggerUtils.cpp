/*
 * Turns the text of QEV_VERBOSE into a LogLevel and applies it to the process-wide logging. "Body"
 * gives debug logging with bodies, "headers" and "startup" both give debug logging without them.
 */
#include "platform/cli/LoggerUtils.h"

#include "base/http/HttpClient.h"
#include "base/log/Log.h"
#include "base/text/Text.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/exception/EnvironmentVariableException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

LogLevel LoggerUtils::logLevelOf(const std::optional<std::string>& value) {
    if (!value || base::text::isBlank(*value)) return LogLevel::OFF;
    // The lookup yields nothing for an unknown name, so control falls through to the exception.
    if (auto level = base::text::findEnum<LogLevel>(*value, base::text::LetterCase::Ignore)) return *level;
    throw EnvironmentVariableException("QEV_VERBOSE accepts values headers, body, startup, off but \"" +
                                       EchoedInput::of(*value) + "\" was given");
}

LogLevel LoggerUtils::getLogLevelBySystemEnv(const EnvironmentVariables& environment) {
    return logLevelOf(environment.get("QEV_VERBOSE"));
}

void LoggerUtils::setupLogLevel(const EnvironmentVariables& environment) {
    // Read before either setting changes: a rejected value throws here and leaves logging as it
    // was.
    LogLevel level = getLogLevelBySystemEnv(environment);
    base::log::setRootLevel(level == LogLevel::OFF ? spdlog::level::off : spdlog::level::debug);
    // Request and response bodies (masked) join the HTTP request log only for "body".
    base::http::setLogBodies(level == LogLevel::BODY);
}

}  // namespace ostrel::platform::cli
