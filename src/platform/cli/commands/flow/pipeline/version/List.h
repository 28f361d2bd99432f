#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/VersionChildCommands.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version list": the first page of a pipeline's versions, highest version id first.
class List final : public PipelineChildList<cli::pipeline::v3::model::PipelineVersion> {
public:
    std::string getDescription() const override { return "Lists versions of the pipeline"; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
