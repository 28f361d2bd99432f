#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/cli/BaseCommand.h"

namespace ostrel::platform::cli {

// The top-level command families: name → factory of a new group (or command).
class CommandRegistry {
public:
    using Factory = std::function<std::unique_ptr<BaseCommand>()>;

    // Adds a family; a name given twice is a programming error (std::logic_error).
    void add(const std::string& name, Factory factory);
    const std::map<std::string, Factory>& entries() const { return entries_; }

private:
    std::map<std::string, Factory> entries_;
};

// Adds every shipped command family (CommandFamilies.cpp: one line per family).
void registerCommandFamilies(CommandRegistry& registry);

}  // namespace ostrel::platform::cli
