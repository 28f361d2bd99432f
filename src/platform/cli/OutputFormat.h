#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::platform::cli {

enum class OutputFormat { JSON, QUIET, VERBOSE, CSV };

inline std::string_view toString(OutputFormat format) {
    switch (format) {
        case OutputFormat::JSON: return "json";
        case OutputFormat::QUIET: return "quiet";
        case OutputFormat::VERBOSE: return "verbose";
        case OutputFormat::CSV: return "csv";
    }
    return "verbose";
}

// The format named by text, letter case ignored; none for any other text.
std::optional<OutputFormat> outputFormatByValue(std::string_view text);

}  // namespace ostrel::platform::cli
