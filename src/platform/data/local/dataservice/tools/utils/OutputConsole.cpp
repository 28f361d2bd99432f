/*
 * Prints the copy tool's messages to a stream, or drops them when quiet. Both info and warn
 * evaluate the deferred message and pass it to printLine, which strips colours if needed and
 * writes under a lock.
 */
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"

#include <iostream>
#include <ostream>

#include "base/console/Terminal.h"
#include "platform/data/local/dataservice/tools/utils/ConsoleUtils.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {

std::shared_ptr<PrintStreamConsole> PrintStreamConsole::onStandardOutput() {
    return std::make_shared<PrintStreamConsole>(std::cout, base::console::stdoutStyled());
}

void PrintStreamConsole::info(const Message& message) {
    printLine(message());
}

void PrintStreamConsole::warn(const Message& message) {
    // A styled text begins with its own reset, so its sequences replace this yellow.
    printLine(stringToAnsiColorString(message()).yellow().toString());
}

void PrintStreamConsole::printLine(const std::string& text) {
    std::string line = enableAnsiColors_ ? text : removeAnsiControl(text);
    line += '\n';
    std::lock_guard lock(mutex_);
    try {
        stream_ << line;
        stream_.flush();
    } catch (...) {
        // A console that cannot be written does not stop the copy.
    }
    // Drops the error flags of a failed write; with them set, the stream would ignore every later
    // line.
    stream_.clear();
}

std::shared_ptr<QuietConsole> QuietConsole::instance() {
    static const auto shared = std::make_shared<QuietConsole>();
    return shared;
}

std::shared_ptr<OutputConsole> consoleFor(bool quiet) {
    if (quiet) return QuietConsole::instance();
    return PrintStreamConsole::onStandardOutput();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
