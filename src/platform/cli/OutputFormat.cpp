#include "platform/cli/OutputFormat.h"

#include <algorithm>
#include <cctype>

namespace ostrel::platform::cli {

std::optional<OutputFormat> outputFormatByValue(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (auto format : {OutputFormat::JSON, OutputFormat::QUIET, OutputFormat::VERBOSE, OutputFormat::CSV}) {
        if (lower == toString(format)) return format;
    }
    return std::nullopt;
}

}  // namespace ostrel::platform::cli
