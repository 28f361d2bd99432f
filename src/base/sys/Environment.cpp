/*
 * Reads and changes the process's arguments and environment through the C library, passing the
 * bytes on unconverted.
 */
#include "base/sys/Environment.h"

#include <stdlib.h>

namespace base::sys {

// The early return also covers an argc of 0, where argv + 1 would lie past the end of the range.
std::vector<std::string> programArguments(int argc, char** argv) {
    if (argc <= 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

// The value is copied because a later setenv or unsetenv may invalidate the pointer from getenv.
std::optional<std::string> environmentValue(const std::string& name) {
    const char* value = ::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> environmentPath(const std::string& name) {
    auto value = environmentValue(name);
    if (!value || value->empty()) return std::nullopt;
    return std::filesystem::path(*value);
}

// An empty string leaves the variable set but empty; only an absent value removes it.
void setEnvironmentValue(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

}  // namespace base::sys
