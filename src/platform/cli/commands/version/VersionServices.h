#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::platform::cli::commands::version {

// What the version commands take from the running program and its system; tests give their own.
struct VersionServices {
    std::function<bool()> updateDisabled;                         // the toggle "version.update"
    std::function<std::string()> versionNumber;                   // AppInfo::getVersionNumber
    std::function<std::string()> version;                         // AppInfo::getVersion
    std::function<std::filesystem::path()> programFile;           // the running executable
    std::function<std::string()> osName;                          // "Linux", "Windows 10", ...
    std::function<void(const std::vector<std::string>&)> launch;  // a detached child, argument vector, no shell

    static VersionServices production();
};

}  // namespace ostrel::platform::cli::commands::version
