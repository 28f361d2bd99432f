#pragma once

#include <string>

#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {

class CommandOutput;

// Console output of a run that follows its output format (CommandOutput). Warnings, errors and deprecations show
// the run's known secrets masked (base::log::redactSecrets).
class ConsolePrinter {
public:
    explicit ConsolePrinter(CommandOutput& output) : output_(output) {}

    // The text and a line end on standard output, only when the run's format is verbose.
    void printDefault(const std::string& text) const;
    // "WARNING: " (coloured for human output) and the text through printDefault.
    void printWarning(const std::string& text) const;
    // "WARNING: " and the text on standard error, in every format.
    void printWarningToStderr(const std::string& text) const;
    // "ERROR: " (coloured for human output) and the text on standard error, in every format.
    void printError(const std::string& text) const;
    // "DEPRECATION: " (coloured) and the text through printDefault.
    void printDeprecation(const std::string& text) const;

    // The text building blocks, styled when the run's output is for a person.
    ConsoleFormatHelper format() const;

private:
    CommandOutput& output_;
};

}  // namespace ostrel::platform::cli
