#pragma once

#include <cstdint>
#include <string>

#include "platform/cli/commands/map/project/process/ProcessCommand.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process wait <project ZRI> <process ID>" (hidden): waits for a process to reach a state (completed
// unless --state says otherwise) within --timeout seconds; a negative time-out is refused.
class Wait final : public ProcessCommand {
public:
    std::string getDescription() const override { return "Waits for a map project process state"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // The process as show prints it, without metadata.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    mapmaking::model::OperationStateEnum state_ = mapmaking::model::OperationStateEnum::COMPLETED;
    std::int32_t timeout_ = 3600;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
