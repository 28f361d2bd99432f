#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/commands/flow/pipeline/ClusterOptions.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version create": reads the template version, checks the command line against it, and posts one new
// version with its catalog bindings, cluster, runtime, stream and schedule settings. Nothing is sent when a check
// fails or a configuration file cannot be read; the new version is not waited for.
class Create final : public HiddenRecordCommand<cli::pipeline::v3::model::PipelineVersion> {
public:
    using PipelineVersion = cli::pipeline::v3::model::PipelineVersion;
    using TemplateVersion = cli::pipeline::v3::model::PipelineTemplateVersion;
    static constexpr std::size_t PARAM_PIPELINE_VERSION_NAME_IDX = 0;
    static constexpr std::size_t PARAM_PIPELINE_ZRI_IDX = 1;
    static constexpr std::size_t PARAM_TEMPLATE_ZRI_IDX = 2;
    static constexpr std::size_t PARAM_TEMPLATE_VERSION_ID_IDX = 3;
    static constexpr std::size_t PARAM_CATALOG_BINDINGS_IDX = 4;

    std::string getDescription() const override { return "Creates a pipeline version"; }
    PipelineVersion executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const PipelineVersion& version, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const PipelineVersion& version) override;

    // The items of the catalog bindings: split at every comma, empty items at the end dropped.
    static std::vector<std::string> bindingItems(const std::string& bindings);
    // The runtime configuration items of the pair form: a value that is one key=value pair stays whole, any other is
    // split at blanks outside single quotes and at backslash-n.
    static std::vector<std::string> getRuntimeConfigList(const std::vector<std::string>& values);
    // The one file the values name (a single value without "="), if they name one.
    static std::optional<std::string> getRuntimeConfigFileName(const std::vector<std::string>& values);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void validateCmdLine(const TemplateVersion& templateVersion);
    PipelineVersion getPipelineVersion(const TemplateVersion& templateVersion) const;
    cli::pipeline::v3::model::ClusterConfiguration getClusterConfiguration(
        const TemplateVersion& templateVersion) const;
    std::optional<cli::pipeline::v3::model::RuntimeConfiguration> getRuntimeConfiguration() const;
    std::optional<std::string> getCustomRuntimeConfiguration() const;
    std::optional<std::map<std::string, boost::json::value>> getStreamConfiguration() const;

    std::vector<std::string> params_;
    ClusterOptions cluster_;
    std::optional<std::string> billingTagOption_;
    std::vector<std::pair<std::string, boost::json::value>> streamConfigOption_;
    bool multiRegionOption_ = false;
    std::optional<std::string> scheduleOption_;
    std::optional<std::string> processingOption_;
    std::optional<std::string> runAsIdOption_;
    std::vector<std::string> runtimeConfigOption_;
    std::vector<std::string> customRuntimeConfigOption_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
