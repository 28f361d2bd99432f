/*
 * Stores command factories by name and refuses an empty factory or a name already taken with
 * std::logic_error.
 */
#include "platform/cli/CommandRegistry.h"

#include <stdexcept>
#include <utility>

namespace ostrel::platform::cli {

void CommandRegistry::add(const std::string& name, Factory factory) {
    if (!factory || !entries_.emplace(name, std::move(factory)).second) {
        throw std::logic_error("Command family registered twice or without factory: " + name);
    }
}

}  // namespace ostrel::platform::cli
