#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version show": the version with "highAvailability" true when a starting or running job of its first
// job page runs highly available.
class Show final : public VersionJsonCommand {
public:
    static constexpr int LABEL_WIDTH = 30;
    static constexpr int INDENT = 4;
    std::string getDescription() const override { return "Shows the details of the flow pipeline version"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
