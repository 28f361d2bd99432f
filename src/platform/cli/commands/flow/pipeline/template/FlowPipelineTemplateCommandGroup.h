#pragma once

#include "platform/cli/CommandGroup.h"
#include "platform/cli/commands/flow/pipeline/template/TemplateCommands.h"
#include "platform/cli/commands/flow/pipeline/template/version/FlowPipelineTemplateVersionCommandGroup.h"

namespace ostrel::platform::cli::commands::flow::pipeline::template_ {

class FlowPipelineTemplateCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages flow pipeline templates"; }
    bool hidden() const override { return true; }
    CommandMap createChildCommands() override {
        CommandMap children;
        children["create"] = std::make_unique<Create>();
        children["list"] = std::make_unique<List>();
        children["show"] = std::make_unique<Show>();
        children["update"] = std::make_unique<Update>();
        children["delete"] = std::make_unique<Delete>();
        children["version"] = std::make_unique<version::FlowPipelineTemplateVersionCommandGroup>();
        return children;
    }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::template_
