#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::cli::commands::version {

// What the version commands take from the running program and its system; tests give their own.
struct VersionServices {
    std::function<bool()> updateDisabled;                // the toggle "version.update"
    std::function<std::string()> versionNumber;          // AppInfo::getVersionNumber
    std::function<std::string()> version;                // AppInfo::getVersion
    std::function<std::filesystem::path()> programFile;  // the running executable
    std::function<std::string()> osName;                 // "Linux", "Windows 10", ...
    // A detached child: its argument vector (no shell between) and the variables set for it only.
    std::function<void(const std::vector<std::string>&, const std::vector<std::pair<std::string, std::string>>&)>
        launch;

    static VersionServices production();
};

}  // namespace ostrel::platform::cli::commands::version
