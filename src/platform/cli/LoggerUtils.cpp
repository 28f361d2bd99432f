#include "platform/cli/LoggerUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "base/http/HttpClient.h"
#include "base/log/Log.h"

namespace ostrel::platform::cli {

LogLevel LoggerUtils::logLevelOf(const std::optional<std::string>& value) {
    if (!value) return LogLevel::OFF;
    const std::string& text = *value;
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
        return LogLevel::OFF;
    }
    for (auto level : {LogLevel::OFF, LogLevel::HEADERS, LogLevel::BODY, LogLevel::STARTUP}) {
        if (text == toString(level)) return level;
    }
    throw std::runtime_error("QEV_VERBOSE accepts values headers, body, startup, off but \"" + text + "\" was given");
}

LogLevel LoggerUtils::getLogLevelBySystemEnv() {
    const char* value = std::getenv("QEV_VERBOSE");
    return logLevelOf(value ? std::optional<std::string>(value) : std::nullopt);
}

void LoggerUtils::setupLogLevel() {
    LogLevel level = getLogLevelBySystemEnv();
    base::log::setRootLevel(level == LogLevel::OFF ? spdlog::level::off : spdlog::level::debug);
    // Request and response bodies (masked) join the HTTP request log only for "body".
    base::http::setLogBodies(level == LogLevel::BODY);
}

}  // namespace ostrel::platform::cli
