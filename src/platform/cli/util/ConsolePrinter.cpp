#include "platform/cli/util/ConsolePrinter.h"

#include "base/LineSeparator.h"
#include "base/console/Ansi.h"
#include "base/log/Secrets.h"
#include "platform/cli/CommandOutput.h"

namespace ostrel::platform::cli {

namespace {

std::string coloured(const CommandOutput& output, const char* colour, const std::string& prefix) {
    if (!output.isHuman()) return prefix;
    return std::string(colour) + prefix + base::console::ansi::RESET;
}

std::string colouredOnStderr(const CommandOutput& output, const char* colour, const std::string& prefix) {
    if (!output.stderrIsTerminal()) return prefix;
    return coloured(output, colour, prefix);
}

}  // namespace

ConsoleFormatHelper ConsolePrinter::format() const {
    return ConsoleFormatHelper(output_.isHuman());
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
    const std::string shown = ::base::log::redactSecrets(text);
    output_.stream().flush();
    output_.errorStream() << (output_.stderrIsTerminal() ? format().formatWarningMessage(shown) : "WARNING: " + shown)
                          << base::LINE_SEPARATOR;
    output_.errorStream().flush();
}

void ConsolePrinter::printError(const std::string& text) const {
    output_.stream().flush();
    output_.errorStream() << colouredOnStderr(output_, base::console::ansi::RED, "ERROR: ")
                          << ::base::log::redactSecrets(text) << base::LINE_SEPARATOR;
    output_.errorStream().flush();
}

void ConsolePrinter::printDeprecation(const std::string& text) const {
    printDefault(coloured(output_, base::console::ansi::YELLOW, "DEPRECATION: ") + ::base::log::redactSecrets(text));
}

}  // namespace ostrel::platform::cli
