#pragma once

#include <string>

#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version::operation {

// "pipeline version operation list <pipeline ID> <pipeline version ID>": the operations requested on a version,
// newest first; both ids are sent as typed.
class List final : public VersionRowsList<cli::pipeline::model::Operation> {
public:
    std::string getDescription() const override { return "Gets a list of operations of a pipeline version"; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::operation
