#include "platform/cli/util/ConsolePrinter.h"

#include <iostream>

#include "base/LineSeparator.h"
#include "base/console/Ansi.h"
#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {

namespace {

std::string coloured(const char* colour, const std::string& prefix) {
    if (!RunOutput::human) return prefix;
    return std::string(colour) + prefix + base::console::ansi::RESET;
}

std::string colouredOnStderr(const char* colour, const std::string& prefix) {
    if (!RunOutput::stderrIsTerminal) return prefix;
    return coloured(colour, prefix);
}

}  // namespace

void ConsolePrinter::printDefault(const std::string& text) {
    if (RunOutput::format != OutputFormat::VERBOSE) return;
    std::cout << text << base::LINE_SEPARATOR;
    std::cout.flush();
}

void ConsolePrinter::printWarning(const std::string& text) {
    printDefault(ConsoleFormatHelper::formatWarningMessage(text));
}

void ConsolePrinter::printWarningToStderr(const std::string& text) {
    std::cout.flush();
    std::cerr << (RunOutput::stderrIsTerminal ? ConsoleFormatHelper::formatWarningMessage(text) : "WARNING: " + text)
              << base::LINE_SEPARATOR;
    std::cerr.flush();
}

void ConsolePrinter::printError(const std::string& text) {
    std::cout.flush();
    std::cerr << colouredOnStderr(base::console::ansi::RED, "ERROR: ") << text << base::LINE_SEPARATOR;
    std::cerr.flush();
}

void ConsolePrinter::printDeprecation(const std::string& text) {
    printDefault(coloured(base::console::ansi::YELLOW, "DEPRECATION: ") + text);
}

}  // namespace ostrel::platform::cli
