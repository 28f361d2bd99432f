#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/flow/pipeline/PipelineChange.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline create": a new pipeline of the given name.
class Create final : public PipelineChange {
public:
    Create() : PipelineChange("created") {}
    std::string getDescription() const override { return "Creates a flow pipeline"; }
    Pipeline executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string name_;
    std::string pipelineDescription_;
    std::optional<std::string> contactEmail_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
