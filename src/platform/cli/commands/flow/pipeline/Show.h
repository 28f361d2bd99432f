/*
 * Declares the command that shows a single pipeline. OnZri supplies the required resource name,
 * and the record base takes the fetched pipeline that the two format methods turn into text.
 */
#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline show": one pipeline by its resource name.
class Show final : public OnZri<HiddenRecordCommand<cli::pipeline::v3::model::Pipeline>, PipelineZri> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    static constexpr int KEY_WIDTH = 25;
    std::string getDescription() const override { return "Shows the details of a flow pipeline"; }
    Pipeline executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) override;
    // Quiet output is the name, unlike create and update, which print the ZRI.
    std::string formatRecordAsQuiet(const Pipeline& pipeline) override { return pipeline.name.value_or(""); }
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
