#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace base::sys {

// The absolute path of the running program's executable file; std::runtime_error when the system does not tell.
std::filesystem::path currentExecutable();

// Starts `argv[0]` (looked up on PATH when it holds no "/") with exactly these arguments, no shell between, in a
// session of its own with its standard streams on the null device, and does not wait for it. `extraEnvironment` is
// set (or replaced) in the child's environment only. std::runtime_error when it cannot be started.
void spawnDetached(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& extraEnvironment = {});

}  // namespace base::sys
