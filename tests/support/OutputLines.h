#pragma once

#include <string>
#include <string_view>

#include "base/LineSeparator.h"

namespace qev::test {

// Captured command output with each line separator as "\n", so that the expected texts hold on every system: the
// Windows build ends its lines in "\r\n" (base::LINE_SEPARATOR). Where the separator is "\n" the text stays exactly
// as written.
inline std::string withNewlines(std::string text) {
    constexpr std::string_view separator = base::LINE_SEPARATOR;
    if (separator == "\n") return text;
    std::string lines;
    lines.reserve(text.size());
    std::size_t from = 0;
    for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        lines.append(text, from, at - from).push_back('\n');
        from = at + separator.size();
    }
    lines.append(text, from);
    return lines;
}

}  // namespace qev::test

// Expects a text written with the system's line separators to equal `expected`, written with "\n".
#define EXPECT_LINES(text, expected) EXPECT_EQ(::qev::test::withNewlines(text), expected)
