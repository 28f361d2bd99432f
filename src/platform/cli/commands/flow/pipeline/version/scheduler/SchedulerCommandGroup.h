#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/scheduler/SchedulerCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler {

class SchedulerCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages schedulers for flow pipelines"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["get"] = std::make_unique<Get>();
        children["set"] = std::make_unique<Set>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::scheduler
