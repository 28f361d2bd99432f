/*
 * Declares a list command for resource profiles on top of the shared FilteredList base, and
 * overrides the help text, the table columns and the row source, while options and filtering state
 * are left to the base.
 */
#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

class List final : public FilteredList<cli::pipeline::v3::model::ResourceProfile> {
public:
    std::string getDescription() const override {
        return "Displays a list of available resource profiles for a specific flow pipeline";
    }
    std::string getExtendedHelp() const override;
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
