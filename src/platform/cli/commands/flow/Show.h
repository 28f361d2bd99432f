#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow {

// "flow show <flow ZRI>": the newest version of the flow, in its detail view.
class Show final : public OnFlowZri<FlowRecordCommand<model::Flow>, "flow ZRI"> {
public:
    std::string getDescription() const override { return "Shows a latest flow version"; }
    model::Flow executeRecord(ExecutionContext& context) override;
    // "Details of the <versionId> flow version:", then the detail view.
    std::string formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) override;

    // The heading with the version, a line end and the detail view of a flow or pattern version.
    static std::string versionDetails(const std::string& heading, const boost::json::object& version,
                                      const ConsoleFormatHelper& format);
};

}  // namespace ostrel::platform::cli::commands::flow
