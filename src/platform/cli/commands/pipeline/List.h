#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline list [filter]": the pipelines whose name, description or id contains the filter.
class List final : public FilterList<cli::pipeline::model::Pipeline> {
public:
    std::string getDescription() const override { return "Displays list of available pipelines"; }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::Pipeline>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::Pipeline>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline
