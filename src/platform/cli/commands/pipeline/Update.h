#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline update <pipeline ID>": the fetched pipeline with the given name, description and e-mail sent back.
class Update final : public OnPipeline<DoneRecordCommand<cli::pipeline::model::Pipeline>> {
public:
    Update() : OnPipeline("Pipeline has been updated") {}
    std::string getDescription() const override { return "Changes name or description of a pipeline"; }

    cli::pipeline::model::Pipeline executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::string> email_;
};

}  // namespace ostrel::platform::cli::commands::pipeline
