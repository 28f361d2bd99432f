#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/pipeline/version/VersionParameters.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version show <pipeline ID> <pipeline version ID>": one version ("last" selects the latest) with
// "highAvailability": whether one of its starting or running jobs runs highly available.
class Show final : public VersionJsonCommand {
public:
    std::string getDescription() const override { return "Shows the details of the pipeline version"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& version, const ConsoleFormatHelper& format) override;
    // The version's state.
    std::string formatJsonAsQuiet(const boost::json::object& version) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
