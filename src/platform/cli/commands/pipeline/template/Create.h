#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/commands/pipeline/ClusterOptions.h"
#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"

namespace ostrel::platform::cli::commands::pipeline::templates {

// "pipeline template create <name> <runtime environment> <JAR file> <class name> [group ID]": uploads the JAR and
// creates the template over it. Every local input (positional values, scope, the JAR file, a pipeline configuration
// file in --input-catalog-ids) is checked before the upload.
class Create final : public DoneRecordCommand<cli::pipeline::model::PipelineTemplate> {
public:
    static constexpr std::size_t TEMPLATE_NAME = 0;
    static constexpr std::size_t RUNTIME_ENVIRONMENT = 1;
    static constexpr std::size_t PACKAGE_FILE = 2;
    static constexpr std::size_t CLASS_NAME = 3;
    static constexpr std::size_t GROUP_ID = 4;
    static constexpr std::size_t NUMBER_OF_REQUIRED_INDEX_PARAMETERS = 4;
    static constexpr std::size_t NUMBER_OF_REQUIRED_PARAMETERS_WITH_GROUP_ID = 5;
    static constexpr const char* GROUP_ID_PREFIX = "GROUP-";
    static constexpr const char* INDEX_PARAMETERS_ERROR_MESSAGE =
        "You must specify <name> <runtime environment> <JAR file> <class name> <groupID|--scope|default scope>";

    Create() : DoneRecordCommand("Pipeline template has been created") {}
    std::string getDescription() const override { return "Creates a pipeline template"; }
    std::string getExtendedHelp() const override;

    cli::pipeline::model::PipelineTemplate executeRecord(ExecutionContext& context) override;

    // The input catalog ids of the option's values: a first value naming an existing file is replaced by the ids of
    // that pipeline configuration file, appended after the other values.
    static std::vector<std::string> inputCatalogIdsOf(const std::vector<std::string>& values);
    // The default runtime configuration of the entries: "key=value" lines, none when there are no entries.
    static std::optional<std::string> runtimeConfigurationOf(
        const std::vector<std::pair<std::string, std::string>>& entries);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> getIndexParameter(std::size_t index) const;
    bool hasParameter(const std::string& prefix) const;

    std::vector<std::string> parameters_;
    std::string description_;
    std::int32_t workers_ = 1;
    std::int32_t workerUnits_ = 1;
    std::int32_t supervisorUnits_ = 1;
    std::vector<std::string> inputCatalogIds_;
    std::vector<std::pair<std::string, std::string>> defaultRuntimeConfig_;
    ClusterProfileOptions profiles_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::templates
