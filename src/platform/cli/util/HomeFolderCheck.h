#pragma once

#include <filesystem>
#include <string>

namespace ostrel::platform::cli {

class ConsolePrinter;

// The name of the running operating system ("Linux", "Windows"), empty when the system does not tell.
std::string runningOsName();

// Whether an operating-system name is Windows's (it begins with "Windows", in any case).
bool isWindowsName(const std::string& osName);

// On Windows, where installing needs a folder of the CLI's that this process may not write to: when it cannot, the
// warning "Cannot write to the QEV CLI home folder. Try running the command prompt as administrator" (verbose
// output only), then std::runtime_error(failure). Elsewhere nothing is checked.
void requireWritableOnWindows(const std::filesystem::path& folder, const std::string& osName,
                              const ConsolePrinter& console, const std::string& failure);

}  // namespace ostrel::platform::cli
