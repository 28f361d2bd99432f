#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

// Verbosity of a run, from QEV_VERBOSE.
enum class LogLevel { OFF, HEADERS, BODY, STARTUP };
BOOST_DESCRIBE_ENUM(LogLevel, OFF, HEADERS, BODY, STARTUP)
constexpr auto enumWireTexts(LogLevel) {
    using L = LogLevel;
    return base::text::wireTexts<L>(
        {{L::OFF, "off"}, {L::HEADERS, "headers"}, {L::BODY, "body"}, {L::STARTUP, "startup"}});
}

}  // namespace ostrel::platform::cli
