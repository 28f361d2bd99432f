#pragma once

#include <optional>
#include <set>
#include <string>

namespace ostrel::platform::cli::util::writer {

class CsvFormatter {
public:
    // When the escape character differs from the quote character each escape character is doubled; each quote
    // character becomes the escape character and the quote; a text that then holds a special, the quote or the
    // escape character is enclosed in quotes. An absent text is refused (std::invalid_argument).
    static std::string formatValue(const std::optional<std::string>& text, const std::set<char>& specials,
                                   char quoteChar, char escapeChar);
};

}  // namespace ostrel::platform::cli::util::writer
