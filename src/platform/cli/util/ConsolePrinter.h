#pragma once

#include <string>

#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {

class CommandOutput;

// Console output of a run that follows its output format (CommandOutput). Warnings, errors and deprecations show
// the run's known secrets masked (base::log::redactSecrets). Styles appear on a stream only when it takes them
// (CommandOutput::stdoutStyled, stderrStyled); a text for standard error loses the styles it was given for standard
// output when standard error takes none.
class ConsolePrinter {
public:
    explicit ConsolePrinter(CommandOutput& output) : output_(output) {}

    // The text and a line end on standard output, only when the run's format is verbose.
    void printDefault(const std::string& text) const;
    // "WARNING: " (coloured when standard output is styled) and the text through printDefault.
    void printWarning(const std::string& text) const;
    // "WARNING: " (coloured for human output on a styled standard error) and the text on standard error, in every
    // format.
    void printWarningToStderr(const std::string& text) const;
    // "ERROR: " (coloured for human output on a styled standard error) and the text on standard error, in every
    // format.
    void printError(const std::string& text) const;
    // "DEPRECATION: " (coloured when standard output is styled) and the text through printDefault.
    void printDeprecation(const std::string& text) const;

    // The text building blocks of standard output, styled when it is (CommandOutput::stdoutStyled).
    ConsoleFormatHelper format() const;

private:
    CommandOutput& output_;
};

}  // namespace ostrel::platform::cli
