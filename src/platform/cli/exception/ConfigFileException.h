#pragma once

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// Missing or unusable configuration or credentials (exit 2).
using ConfigFileException = NamedError<"com.ostrel.platform.cli.exception.ConfigFileException">;

}  // namespace ostrel::platform::cli
