#pragma once

#include <string>

#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job list <pipeline ID> <pipeline version ID>": the jobs of a version in the service's order.
class List final : public VersionRowsList<cli::pipeline::model::Job> {
public:
    std::string getDescription() const override { return "Lists jobs of the pipeline version"; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
