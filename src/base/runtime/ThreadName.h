#pragma once

#include <string>

namespace base::runtime {

// The name of the calling thread as log lines show it (kept by the logging layer's registry).
std::string currentThreadName();
// Names the calling thread for log lines and for the system's thread listing (15 characters there).
void setCurrentThreadName(const std::string& name);

}  // namespace base::runtime
