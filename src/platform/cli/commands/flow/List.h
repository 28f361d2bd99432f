#pragma once

#include <string>

#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow {

// "flow list [filter]": every flow, newest first, kept when its name or ZRI holds the filter.
class List final : public FlowListCommand<model::FlowSummary> {
public:
    std::string getDescription() const override { return "Gets a list of available flows"; }
    std::string getExtendedHelp() const override;
    const Columns<model::FlowSummary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<model::FlowSummary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::flow
