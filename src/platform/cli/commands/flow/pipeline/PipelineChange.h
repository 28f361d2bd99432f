#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline create" and "update" (hidden): the pipeline the service answers, "Pipeline <ZRI> has been <done>",
// and its resource name when quiet.
class PipelineChange : public JsonRecordCommand<cli::pipeline::v3::model::Pipeline> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    bool hidden() const override { return true; }
    boost::json::object toJson(const Pipeline& pipeline) const override { return toJSON(pipeline); }
    std::string formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) override {
        return "Pipeline " + format.formatZri(pipeline.zri.value_or("")) + " has been " + done_;
    }
    std::string formatRecordAsQuiet(const Pipeline& pipeline) override { return pipeline.zri.value_or(""); }

protected:
    explicit PipelineChange(const char* done) : JsonRecordCommand({.scope = ScopeFeature::OPTION}), done_(done) {}

private:
    const char* done_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
