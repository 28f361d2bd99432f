#pragma once

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli {

// Something the command looked for was not found (exit 4, printed as a warning).
using NotFoundException = NamedError<"com.ostrel.platform.cli.exception.NotFoundException">;

}  // namespace ostrel::platform::cli
