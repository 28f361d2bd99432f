/*
 * Writes a run's messages to its two streams. Default texts, warnings and deprecations go through
 * printDefault, which drops them unless the format is verbose, while printError and
 * printWarningToStderr write to standard error in any format. The other print methods mask secrets
 * before they write; printDefault writes its text as given, so a new caller with secrets in its
 * text has to mask them first.
 */
#include "platform/cli/util/ConsolePrinter.h"

#include "base/LineSeparator.h"
#include "base/console/Ansi.h"
#include "base/console/Terminal.h"
#include "base/log/Secrets.h"
#include "platform/cli/CommandOutput.h"

namespace ostrel::platform::cli {

namespace {

// The reset comes right after the prefix, so the colour does not run on into the message behind
// it.
std::string coloured(bool styled, const char* colour, const std::string& prefix) {
    if (!styled) return prefix;
    return std::string(colour) + prefix + base::console::ansi::RESET;
}

// A text for standard error: it may hold texts styled for standard output (a resource name in a failure message),
// which lose their styles unless standard error takes them.
std::string forStderr(const CommandOutput& output, const std::string& text) {
    const std::string shown = ::base::log::redactSecrets(text);
    return output.stderrStyled() ? shown : base::console::withoutStyles(shown);
}

}  // namespace

ConsoleFormatHelper ConsolePrinter::format() const {
    return ConsoleFormatHelper(output_.stdoutStyled());
}

void ConsolePrinter::printDefault(const std::string& text) const {
    if (output_.format() != OutputFormat::VERBOSE) return;
    output_.line(text);
    output_.stream().flush();
}

void ConsolePrinter::printWarning(const std::string& text) const {
    printDefault(format().formatWarningMessage(::base::log::redactSecrets(text)));
}

void ConsolePrinter::printWarningToStderr(const std::string& text) const {
    const ConsoleFormatHelper onStderr(output_.stderrStyled() && output_.isHuman());
    // Standard output is flushed first, so that lines printed earlier come before the warning when
    // both streams end on the same terminal. printError keeps the same order.
    output_.stream().flush();
    output_.errorStream() << onStderr.formatWarningMessage(forStderr(output_, text)) << base::LINE_SEPARATOR;
    output_.errorStream().flush();
}

void ConsolePrinter::printError(const std::string& text) const {
    output_.stream().flush();
    output_.errorStream() << coloured(output_.stderrStyled() && output_.isHuman(), base::console::ansi::RED, "ERROR: ")
                          << forStderr(output_, text) << base::LINE_SEPARATOR;
    output_.errorStream().flush();
}

void ConsolePrinter::printDeprecation(const std::string& text) const {
    printDefault(coloured(output_.stdoutStyled(), base::console::ansi::YELLOW, "DEPRECATION: ") +
                 ::base::log::redactSecrets(text));
}

}  // namespace ostrel::platform::cli
