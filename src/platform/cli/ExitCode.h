#pragma once

#include "base/sys/WindowsMacros.h"

namespace ostrel::platform::cli {

// Process exit codes of a run.
enum class ExitCode : int {
    SUCCESS = 0,
    ERROR_COMMAND_LINE = 1,
    ERROR_CONFIGURATION_FILE = 2,
    ERROR_EXECUTION = 3,
    ERROR_NOT_FOUND = 4,
};

inline int toInt(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace ostrel::platform::cli
