#pragma once

#include <optional>
#include <string>

#include "platform/cli/LogLevel.h"

namespace ostrel::platform::cli {

class LoggerUtils {
public:
    // The verbosity named by QEV_VERBOSE: unset, empty or blank gives OFF; exactly "headers", "body", "startup" or
    // "off" give that level; any other value fails (std::runtime_error) naming the accepted values.
    static LogLevel getLogLevelBySystemEnv();
    // The same rule for a given value (none = unset).
    static LogLevel logLevelOf(const std::optional<std::string>& value);
    // Root logging level: off for OFF, debug for every other verbosity.
    static void setupLogLevel();
};

}  // namespace ostrel::platform::cli
