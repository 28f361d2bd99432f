#pragma once

#include <string>

#include "platform/cli/commands/map/project/process/ProcessCommand.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process deactivate <project ZRI> <process ID>" (hidden): deactivates a process, and with --wait waits
// up to an hour for it to be canceled.
class Deactivate final : public ProcessCommand {
public:
    static constexpr const char* CANCELED = "canceled";

    std::string getDescription() const override { return "Deactivates map project process"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool wait_ = false;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
