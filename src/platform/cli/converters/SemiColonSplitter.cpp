#include "platform/cli/converters/SemiColonSplitter.h"

namespace ostrel::platform::cli {

std::vector<std::string> SemiColonSplitter::split(const std::string& value) const {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        auto end = value.find(';', start);
        pieces.push_back(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

}  // namespace ostrel::platform::cli
