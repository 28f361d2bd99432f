#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

// Verbosity of a run, from QEV_VERBOSE.
enum class LogLevel { OFF, HEADERS, BODY, STARTUP };
BOOST_DESCRIBE_ENUM(LogLevel, OFF, HEADERS, BODY, STARTUP)
constexpr auto enumWireTexts(LogLevel) {
    return base::text::wireTextsInLowerCase<LogLevel>();
}

}  // namespace ostrel::platform::cli
