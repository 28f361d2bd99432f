#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base::console {

// Number of Unicode code points of UTF-8 text.
std::size_t codePointLength(std::string_view text);

// Characters a terminal shows: code points, ANSI escape sequences (ESC [ ... final byte) not counted.
std::size_t displayLength(std::string_view text);

// The text with blanks added on the right (padRight) or on the left (padLeft) up to width shown characters;
// a text as long as the width or longer comes back whole.
std::string padRight(std::string_view text, std::size_t width);
std::string padLeft(std::string_view text, std::size_t width);

// The first count code points of the text (the whole text when it is shorter).
std::string firstCodePoints(std::string_view text, std::size_t count);

}  // namespace base::console
