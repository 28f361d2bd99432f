#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/commands/flow/pipeline/version/ActivateOptions.h"
#include "platform/cli/commands/pipeline/template/RuntimeEnvironmentType.h"
#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/model/ActivationRecords.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// catalog_id:<changes|reprocess|no_changes>:version[:since_version], or the path of an existing pipeline job file.
class InputCatalogVersionValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

// "pipeline version activate <pipeline ID> <pipeline version ID>": runs a version now or on a schedule once its
// template is ready. Every local check (options against the template's runtime environment, the job file, the
// input catalogs against the template, the snapshot id) passes before the schedule is written or the activation
// requested, so a refused activation changes nothing on the service.
class Activate final : public VersionJsonCommand {
public:
    static constexpr std::int32_t TEMPLATE_POLLS = 60;
    static constexpr std::int32_t TEMPLATE_POLL_SECONDS = 10;
    std::string getDescription() const override { return "Runs or schedules a pipeline version"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& version, const ConsoleFormatHelper& format) override;
    // The version's state.
    std::string formatJsonAsQuiet(const boost::json::object& version) override;

    // The input catalogs of the values: those of the job file the first value names (the other values ignored),
    // else each value parsed; std::invalid_argument for an id given twice or one the template does not list.
    static std::map<std::string, cli::pipeline::model::InputCatalogVersion> inputCatalogsOf(
        const std::vector<std::string>& values, const std::vector<std::string>& templateInputIds);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void waitForPipelineTemplateReady(ExecutionContext& context, const apiclient::RestClient& templates,
                                      const std::string& templateId,
                                      const cli::pipeline::model::PipelineTemplate& used) const;
    cli::pipeline::model::JobCatalogVersions getJobCatalogVersions(
        const cli::pipeline::model::PipelineTemplate& used) const;
    void updateSchedulerConfiguration(ExecutionContext& context, const apiclient::RestClient& versions,
                                      const std::string& pipelineId, const std::string& versionId) const;

    flow::pipeline::version::ActivateOptions options_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
