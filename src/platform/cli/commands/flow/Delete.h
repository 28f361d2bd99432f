#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow {

// "flow delete <flow ZRI>": "Flow <ZRI> has been deleted"; quiet: the ZRI as typed.
class Delete final : public OnFlowZri<HiddenTextCommand, "flow ZRI"> {
public:
    std::string getDescription() const override { return "Deletes a flow"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string&) override { return params_.at(0); }
};

}  // namespace ostrel::platform::cli::commands::flow
