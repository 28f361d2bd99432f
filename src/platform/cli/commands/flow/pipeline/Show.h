#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline show": one pipeline by its resource name.
class Show final : public JsonRecordCommand<cli::pipeline::v3::model::Pipeline> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    static constexpr int KEY_WIDTH = 25;
    Show() : JsonRecordCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the details of a flow pipeline"; }
    bool hidden() const override { return true; }
    Pipeline executeRecord(ExecutionContext& context) override;
    boost::json::object toJson(const Pipeline& pipeline) const override { return toJSON(pipeline); }
    std::string formatRecord(const Pipeline& pipeline, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Pipeline& pipeline) override { return pipeline.name.value_or(""); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineZri_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
