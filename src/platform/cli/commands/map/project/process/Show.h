#pragma once

#include <string>

#include "platform/cli/commands/map/project/process/ProcessCommand.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process show <project ZRI> <process ID>" (hidden): one process with its metadata, as
// {"process": {...}, "metadata": {...}}.
class Show final : public ProcessCommand {
public:
    std::string getDescription() const override { return "Show map project process"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The process's state; a process without one fails.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
