#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level {

class LogLevelCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages logging levels"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["get"] = std::make_unique<Get>();
        children["set"] = std::make_unique<Set>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log::level
