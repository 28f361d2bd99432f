#include "platform/cli/converters/NotQuotedSpaceSplitter.h"

namespace ostrel::platform::cli {

std::vector<std::string> NotQuotedSpaceSplitter::split(const std::string& value) const {
    std::vector<std::string> pieces;
    std::string current;
    bool quoted = false;
    auto flush = [&] {
        if (!current.empty()) {
            pieces.push_back(std::move(current));
            current.clear();
        }
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\'') {
            quoted = !quoted;
            current += c;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            flush();
        } else if (!quoted && c == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            flush();
            ++i;
        } else {
            current += c;
        }
    }
    flush();
    return pieces;
}

}  // namespace ostrel::platform::cli
