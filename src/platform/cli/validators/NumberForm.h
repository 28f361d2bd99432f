#pragma once

#include <string_view>

namespace ostrel::platform::cli {

// How a text writes a number: an optional sign, digits with an optional fraction (or a fraction alone) and an
// optional exponent. INTEGER has neither fraction nor exponent; NONE is no number.
enum class NumberForm { NONE, INTEGER, DECIMAL };

NumberForm numberForm(std::string_view text);

}  // namespace ostrel::platform::cli
