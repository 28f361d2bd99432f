#pragma once

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// A refused value of an environment variable that stands in for a command-line setting (QEV_OUTPUT, QEV_VERBOSE):
// a command-line error (exit 1), reported without usage.
using EnvironmentVariableException = NamedError<"com.ostrel.platform.cli.exception.EnvironmentVariableException">;

}  // namespace ostrel::platform::cli
