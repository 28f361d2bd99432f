#pragma once

#include <optional>
#include <string_view>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

BOOST_DEFINE_ENUM_CLASS(OutputFormat, JSON, QUIET, VERBOSE, CSV)
constexpr auto enumWireTexts(OutputFormat) {
    return base::text::wireTextsInLowerCase<OutputFormat>();
}

// The format named by text, letter case ignored; none for any other text.
std::optional<OutputFormat> outputFormatByValue(std::string_view text);

}  // namespace ostrel::platform::cli
