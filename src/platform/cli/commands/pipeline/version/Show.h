#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version show <pipeline ID> <pipeline version ID>": one version ("last" selects the latest) with
// "highAvailability": whether one of its starting or running jobs runs highly available.
class Show final : public JsonCommand {
public:
    static constexpr std::size_t PIPELINE_ID = 0;
    static constexpr std::size_t PIPELINE_VERSION_ID = 1;

    Show() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the details of the pipeline version"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& version, const ConsoleFormatHelper& format) override;
    // The version's state.
    std::string formatJsonAsQuiet(const boost::json::object& version) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> parameters_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
