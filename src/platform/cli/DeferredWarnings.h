#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::cli {

// Warnings raised while the command line is parsed, before the output format is known; the executor prints the
// warnings of a parse (CommandOptions::warnings) once the format is set. A validator that warns is given the
// object when the command declares the option.
class DeferredWarnings {
public:
    void add(std::string text) { warnings_.push_back(std::move(text)); }
    // The queued warnings, removed from the queue.
    std::vector<std::string> take() { return std::exchange(warnings_, {}); }

private:
    std::vector<std::string> warnings_;
};

}  // namespace ostrel::platform::cli
