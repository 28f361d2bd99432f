/*
 * Declares the listing of runtime environments; the filtered base supplies the optional argument,
 * and this class adds the columns and the rows.
 */
#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

// "flow pipeline environment list": the runtime environments, filtered by id, name or description
// regardless of case.
class List final : public FilteredList<cli::pipeline::v3::model::RuntimeEnvironment> {
public:
    std::string getDescription() const override {
        return "Lists runtime environments currently enabled for the customer or their organization";
    }
    std::string getExtendedHelp() const override;
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
