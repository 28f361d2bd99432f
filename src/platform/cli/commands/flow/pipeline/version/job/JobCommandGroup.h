#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/version/job/List.h"
#include "platform/cli/commands/flow/pipeline/version/job/Show.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version::job {

class JobCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Displays flow pipeline versions jobs"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["list"] = std::make_unique<List>();
        children["show"] = std::make_unique<Show>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version::job
