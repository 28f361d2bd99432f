#pragma once

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// Refused pipeline command parameters (exit 1, also while the command runs).
using PipelineParameterException = NamedError<"com.ostrel.platform.cli.exception.PipelineParameterException">;

}  // namespace ostrel::platform::cli
