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

namespace ostrel::platform::cli {

// The run's output format (COMMAND_OUTPUT_FORMAT of CommandExecutor) and whether the output is for a person
// (console styling only then). Set once after parsing, before any command code runs.
struct RunOutput {
    static inline OutputFormat format = OutputFormat::VERBOSE;
    static inline bool human = true;
    // Whether standard error is a terminal: the ERROR and WARNING prefixes there are coloured only then.
    static inline bool stderrIsTerminal = true;
};

}  // namespace ostrel::platform::cli
