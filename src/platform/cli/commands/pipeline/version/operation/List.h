#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation list <pipeline ID> <pipeline version ID>": the operations requested on a version,
// newest first; both ids are sent as typed.
class List final : public CsvCommand<cli::pipeline::model::Operation> {
public:
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Gets a list of operations of a pipeline version"; }
    const Columns<cli::pipeline::model::Operation>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::Operation>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> parameters_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
