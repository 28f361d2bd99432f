#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/cli/BaseCommand.h"

namespace ostrel::platform::cli {

using CommandMap = std::map<std::string, std::unique_ptr<BaseCommand>>;

// A group of commands; the command line names one of its children.
class CommandGroup : public BaseCommand {
public:
    // A new map from child name to a new child (command or group), built afresh on every call.
    virtual CommandMap createChildCommands() = 0;

    // The child named `name`, or none.
    std::unique_ptr<BaseCommand> dispatch(const std::string& name);
    // Fails: a group is not a command.
    std::string execute(ExecutionContext& context) override;
    bool isGroup() const override { return true; }
    std::string usage(const std::string& path) override;
};

}  // namespace ostrel::platform::cli
