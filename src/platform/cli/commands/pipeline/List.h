#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline list [filter]": the pipelines whose name, description or id contains the filter.
class List final : public CsvCommand<cli::pipeline::model::Pipeline> {
public:
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Displays list of available pipelines"; }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::Pipeline>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::Pipeline>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::pipeline
