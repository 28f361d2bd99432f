/*
 * Strips colour sequences from console text and works out how wide lines may be.
 */
#include "platform/data/local/dataservice/tools/utils/ConsoleUtils.h"

#include <algorithm>

#include "base/console/TerminalSize.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {

std::string removeAnsiControl(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            auto j = i + 2;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            if (j < text.size() && text[j] == 'm') {
                i = j + 1;
                continue;
            }
        }
        // Also reached by an ESC that starts no removable sequence: it is copied alone and the
        // scan goes on behind it, so "1;33" sequences survive whole.
        result += text[i++];
    }
    return result;
}

std::size_t terminalColumns() {
    return base::console::terminalColumns().value_or(80);
}

std::size_t progressLineLimit(std::size_t columns) {
    // A width of 60 gives 78, 120 gives 118 and 300 gives 198.
    return std::clamp<std::size_t>(columns, 80, 200) - 2;
}

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
