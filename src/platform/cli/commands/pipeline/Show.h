#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline show <pipeline ID>": one pipeline; the id is sent as typed.
class Show final : public OnPipeline<RecordCommand<cli::pipeline::model::Pipeline>> {
public:
    std::string getDescription() const override { return "Shows the details of a pipeline"; }

    cli::pipeline::model::Pipeline executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const cli::pipeline::model::Pipeline& pipeline,
                             const ConsoleFormatHelper& format) override;
    // The pipeline's name.
    std::string formatRecordAsQuiet(const cli::pipeline::model::Pipeline& pipeline) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline
