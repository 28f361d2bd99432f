#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/flow/pipeline/PipelineChange.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline update": reads the pipeline, changes name, description or contact address and writes it back.
class Update final : public OnZri<PipelineChange, PipelineZri> {
public:
    Update() : OnZri("updated") {}
    std::string getDescription() const override { return "Updates a flow pipeline"; }
    Pipeline executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::string> contactEmail_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
