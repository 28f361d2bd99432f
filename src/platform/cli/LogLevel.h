#pragma once

#include <string_view>

namespace ostrel::platform::cli {

// Verbosity of a run, from QEV_VERBOSE.
enum class LogLevel { OFF, HEADERS, BODY, STARTUP };

inline std::string_view toString(LogLevel level) {
    switch (level) {
        case LogLevel::OFF:
            return "off";
        case LogLevel::HEADERS:
            return "headers";
        case LogLevel::BODY:
            return "body";
        case LogLevel::STARTUP:
            return "startup";
    }
    return "off";
}

}  // namespace ostrel::platform::cli
