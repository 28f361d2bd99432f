#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/template/version/TemplateVersionCommands.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_::version {

class FlowPipelineTemplateVersionCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages flow pipeline templates"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["create"] = std::make_unique<Create>();
        children["list"] = std::make_unique<List>();
        children["show"] = std::make_unique<Show>();
        children["delete"] = std::make_unique<Delete>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_::version
