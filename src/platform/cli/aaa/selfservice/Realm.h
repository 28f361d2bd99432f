#pragma once

#include <string>

#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli::aaa::selfservice {

// The realm of the signed-in app, as the account service introspects it (asked anew on every call); fails when the
// service names none.
std::string realmOf(ExecutionContext& context);

}  // namespace ostrel::platform::cli::aaa::selfservice
