#pragma once

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// A resource that the command needs does not exist (exit 4, printed as an error).
using ResourceNotFoundException = NamedError<"com.ostrel.platform.cli.exception.ResourceNotFoundException">;

}  // namespace ostrel::platform::cli
