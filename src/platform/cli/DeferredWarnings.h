#pragma once

#include <string>
#include <vector>

namespace ostrel::platform::cli {

// Warnings raised while the command line is parsed, before the output format is known; the executor prints them
// (through ConsolePrinter::printWarning) once the format is set.
class DeferredWarnings {
public:
    static void add(std::string text);
    // The queued warnings, removed from the queue.
    static std::vector<std::string> take();
    // Prints and removes the queued warnings.
    static void flush();
};

}  // namespace ostrel::platform::cli
