#pragma once

#include <string>

#include "platform/cli/commands/flow/pipeline/version/ActivateOptions.h"
#include "platform/cli/commands/flow/pipeline/version/VersionOperationCommand.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// "flow pipeline version activate": runs or schedules a version once its template's latest version is ready. Every
// check (options, runtime kind, input catalogs against the template's ports) passes before the schedule is written
// or the operation requested.
class Activate final : public VersionOperationCommand {
public:
    static constexpr int TEMPLATE_POLLS = 60;
    std::string getDescription() const override { return "Runs or schedules a flow pipeline version"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;
    std::string headline() const override { return "activated"; }
    cli::pipeline::v3::model::OperationRequest operationRequest() const override { return request_; }

private:
    void waitForPipelineTemplateReady(ExecutionContext& context,
                                      const cli::pipeline::v3::model::PipelineTemplateVersion& templateVersion) const;
    cli::pipeline::v3::model::OperationRequest getOperationRequest(
        const cli::pipeline::v3::model::PipelineTemplateVersion& templateVersion) const;

    ActivateOptions options_;
    cli::pipeline::v3::model::OperationRequest request_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
