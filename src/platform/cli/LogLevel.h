#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

// Verbosity of a run, from QEV_VERBOSE.
BOOST_DEFINE_ENUM_CLASS(LogLevel, OFF, HEADERS, BODY, STARTUP)
constexpr auto enumWireTexts(LogLevel) {
    return base::text::wireTextsInLowerCase<LogLevel>();
}

}  // namespace ostrel::platform::cli
