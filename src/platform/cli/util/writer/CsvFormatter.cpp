#include "platform/cli/util/writer/CsvFormatter.h"

#include <stdexcept>

namespace ostrel::platform::cli::util::writer {

std::string CsvFormatter::formatValue(const std::optional<std::string>& text, const std::set<char>& specials,
                                      char quoteChar, char escapeChar) {
    if (!text) throw std::invalid_argument("Value cannot be null");
    std::string escaped;
    escaped.reserve(text->size());
    bool enclose = false;
    for (char c : *text) {
        if (c == escapeChar && escapeChar != quoteChar) {
            escaped += escapeChar;
            escaped += escapeChar;
            enclose = true;
        } else if (c == quoteChar) {
            escaped += escapeChar;
            escaped += quoteChar;
            enclose = true;
        } else {
            escaped += c;
            if (specials.count(c) > 0 || c == escapeChar) enclose = true;
        }
    }
    if (!enclose) return escaped;
    return quoteChar + escaped + quoteChar;
}

}  // namespace ostrel::platform::cli::util::writer
