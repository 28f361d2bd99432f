#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline update <pipeline ID>": the fetched pipeline with the given name, description and e-mail sent back.
class Update final : public OnPipeline<RecordCommand<cli::pipeline::model::Pipeline>> {
public:
    std::string getDescription() const override { return "Changes name or description of a pipeline"; }

    cli::pipeline::model::Pipeline executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const cli::pipeline::model::Pipeline& pipeline, const ConsoleFormatHelper&) override;
    std::string formatRecordAsQuiet(const cli::pipeline::model::Pipeline& pipeline) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::string> email_;
};

}  // namespace ostrel::platform::cli::commands::pipeline
