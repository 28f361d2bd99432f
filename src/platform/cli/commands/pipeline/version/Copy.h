#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/commands/pipeline/version/PipelineVersionHelper.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version copy <pipeline ID> <version ID>": makes a new version from an existing one ("last" selects the
// latest), optionally with the catalogs of a new configuration file, new sizing and a new template over a JAR file,
// and gives it the existing version's logging configuration. Every local input is checked before the template is
// made, so a refused copy leaves nothing behind.
class Copy final : public flow::pipeline::version::IdPairCommand<NewVersionCommand, "pipeline ID", "version ID",
                                                                 flow::pipeline::version::Described::YES> {
public:
    static constexpr std::size_t PIPELINE_ID = 0;
    static constexpr std::size_t VERSION_ID = 1;

    Copy() : IdPairCommand("Pipeline version has been copied") {}
    std::string getDescription() const override { return "Creates a version based on already existing"; }

    boost::json::object executeJson(ExecutionContext& context) override;

    // As many catalogs as the file's and each of them among the file's ids; resource names are not compared.
    static bool isSamePipelineConfigKeys(const std::map<std::string, std::string>& existing,
                                         const ::ostrel::platform::pipeline::PipelineConfig& config);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> pipelineConfig_;
    std::optional<std::string> jarPath_;
    VersionSizingOptions sizing_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
