#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

// "flow pipeline list": the first page of pipelines, filtered by name, description or resource name.
class List final : public CsvCommand<cli::pipeline::v3::model::Pipeline> {
public:
    using Pipeline = cli::pipeline::v3::model::Pipeline;
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Displays list of available flow pipelines"; }
    std::string getExtendedHelp() const override;
    bool hidden() const override { return true; }
    const Columns<Pipeline>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Pipeline>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline
