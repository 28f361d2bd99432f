#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version::job {

// "pipeline version job list <pipeline ID> <pipeline version ID>": the jobs of a version in the service's order.
class List final : public CsvCommand<cli::pipeline::model::Job> {
public:
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Lists jobs of the pipeline version"; }
    const Columns<cli::pipeline::model::Job>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::Job>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> parameters_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::job
