#pragma once

#include <optional>
#include <string>

#include "platform/cli/commands/map/project/process/ProcessCommand.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process activate <project ZRI> <process ID>" (hidden): activates a process in a mode with a
// configuration, and with --wait waits up to an hour for the given state.
class Activate final : public ProcessCommand {
public:
    std::string getDescription() const override { return "Activates map project process"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // onTheFly for a process id containing "OnTheFly", else onDemand.
    static mapmaking::model::OperatingModeEnum getDefaultProcessMode(const std::string& processId);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<mapmaking::model::OperatingModeEnum> mode_;
    std::optional<std::string> configPath_;
    std::optional<mapmaking::model::OperationStateEnum> wait_;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
