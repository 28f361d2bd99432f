#pragma once

#include <string>
#include <utility>
#include <vector>

// The environment a child process starts with: this process's own with the child's names set on top.
namespace base::sys {

using EnvironmentEntries = std::vector<std::pair<std::string, std::string>>;

// "name=value" texts: this process's environment without the names the child gets anew, then those.
std::vector<std::string> childEnvironment(const EnvironmentEntries& extra);

// The same as the block CreateProcessW takes on Windows (names compared in any case, as the system does): each
// "name=value" ended by a NUL, the block by one more.
std::wstring childEnvironmentBlock(const EnvironmentEntries& extra);

}  // namespace base::sys
