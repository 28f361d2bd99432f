#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/log/level/LogLevelCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::log {

class LogCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages logging levels for flow pipelines"; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["level"] = std::make_unique<level::LogLevelCommandGroup>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::log
