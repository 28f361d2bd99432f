#pragma once

#include <string>

namespace ostrel::platform::cli {

// Console output that follows the run's output format (RunOutput).
class ConsolePrinter {
public:
    // The text and a line end on standard output, only when the run's format is verbose.
    static void printDefault(const std::string& text);
    // "WARNING: " (coloured for human output) and the text through printDefault.
    static void printWarning(const std::string& text);
    // "WARNING: " and the text on standard error, in every format.
    static void printWarningToStderr(const std::string& text);
    // "ERROR: " (coloured for human output) and the text on standard error, in every format.
    static void printError(const std::string& text);
    // "DEPRECATION: " (coloured) and the text through printDefault.
    static void printDeprecation(const std::string& text);
};

}  // namespace ostrel::platform::cli
