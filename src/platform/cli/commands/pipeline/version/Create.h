#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/pipeline/version/PipelineVersionHelper.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version create <name> <pipeline ID> <template ID> <pipeline-config.conf>": makes a version of a
// pipeline from a template and the catalogs of a configuration file, sized by the options or the template's
// defaults; waits 20 seconds so that the version is visible to the next command.
class Create final : public NewVersionCommand {
public:
    static constexpr std::size_t PIPELINE_VERSION_NAME = 0;
    static constexpr std::size_t PIPELINE_ID = 1;
    static constexpr std::size_t TEMPLATE_ID = 2;
    static constexpr std::size_t PIPELINE_CONFIG = 3;

    Create() : NewVersionCommand("Pipeline version has been created") {}
    std::string getDescription() const override { return "Creates a pipeline version"; }

    boost::json::object executeJson(ExecutionContext& context) override;

    // "key=value" lines joined by a line feed; none without pairs.
    static std::optional<std::string> runtimeConfigurationOf(
        const std::vector<std::pair<std::string, std::string>>& pairs);
    // The pairs as a map; std::invalid_argument naming a key given twice.
    static std::map<std::string, boost::json::value> streamConfigurationOf(
        const std::vector<std::pair<std::string, boost::json::value>>& pairs);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    VersionSizingOptions sizing_;
    std::optional<std::string> billingTag_;
    bool multiRegion_ = false;
    std::vector<std::pair<std::string, std::string>> config_;
    std::vector<std::pair<std::string, boost::json::value>> streamConfig_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
