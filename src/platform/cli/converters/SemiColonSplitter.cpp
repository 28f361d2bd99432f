#include "platform/cli/converters/SemiColonSplitter.h"

#include "base/text/Text.h"

namespace ostrel::platform::cli {

std::vector<std::string> SemiColonSplitter::split(const std::string& value) const {
    std::vector<std::string> pieces = base::text::split(value, ';');
    while (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

}  // namespace ostrel::platform::cli
