#pragma once

#include <string>

namespace ostrel::platform::cli {

// Version texts of the program, fixed at build time.
class AppInfo {
public:
    // The version number alone, a semantic version such as 17.2.9.
    static std::string getVersionNumber();
    // The version number immediately followed by the build identifier in parentheses.
    static std::string getVersion();
    // "QEV CLI " and the version text.
    static std::string getUserAgent();
};

}  // namespace ostrel::platform::cli
