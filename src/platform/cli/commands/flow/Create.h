#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"

namespace ostrel::platform::cli::commands::flow {

// "flow create <flow name>": a flow with empty content, the content of a --config file, or a version of a pattern.
class Create final : public FlowRecordCommand<model::Flow> {
public:
    std::string getDescription() const override { return "Creates a new flow"; }
    model::Flow executeRecord(ExecutionContext& context) override;
    // "Flow <zri> has been created".
    std::string formatRecord(const model::Flow& flow, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const model::Flow& flow) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> configPath_;
    std::optional<std::string> flowPatternZri_;
    std::optional<std::string> flowPatternVersion_;
};

}  // namespace ostrel::platform::cli::commands::flow
