#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline create" and "update" (hidden): the pipeline the service answers, "Pipeline <ZRI> has been <done>",
// and its resource name when quiet.
class PipelineChange : public HiddenRecordCommand<cli::pipeline::v3::model::Pipeline> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    std::string formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) override {
        return "Pipeline " + format.formatZri(pipeline.zri.value_or("")) + " has been " + done_;
    }
    std::string formatRecordAsQuiet(const Pipeline& pipeline) override { return pipeline.zri.value_or(""); }

protected:
    explicit PipelineChange(const char* done) : done_(done) {}

private:
    const char* done_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
