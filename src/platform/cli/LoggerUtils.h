#pragma once

#include <optional>
#include <string>

#include "platform/cli/LogLevel.h"

namespace ostrel::platform::cli {

class EnvironmentVariables;

class LoggerUtils {
public:
    // The verbosity named by QEV_VERBOSE: unset, empty or blank gives OFF; "headers", "body", "startup" or "off"
    // (letter case ignored) give that level; any other value fails with an EnvironmentVariableException naming the
    // accepted values.
    static LogLevel getLogLevelBySystemEnv(const EnvironmentVariables& environment);
    // The same rule for a given value (none = unset).
    static LogLevel logLevelOf(const std::optional<std::string>& value);
    // Root logging level: off for OFF, debug for every other verbosity.
    static void setupLogLevel(const EnvironmentVariables& environment);
};

}  // namespace ostrel::platform::cli
