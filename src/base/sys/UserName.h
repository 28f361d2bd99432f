#pragma once

#include <optional>
#include <string>

namespace base::sys {

// The login name of the user that runs the process; none when the system does not tell.
std::optional<std::string> loginName();

}  // namespace base::sys
