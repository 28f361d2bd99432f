#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"

namespace ostrel::platform::cli::commands::flow {

// "flow deploy <flow ZRI>": plans the deployment of the newest version, executes the plan and waits until it is
// deployed (or fails, or the --timeout passes).
class Deploy final : public FlowRecordCommand<model::FlowDeployment> {
public:
    std::string getDescription() const override { return "Creates a flow deployment plan and deploys plan deployment"; }
    model::FlowDeployment executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::FlowDeployment& plan, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const model::FlowDeployment& plan) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<std::string> configPath_;
    std::int64_t timeout_ = 0;
};

// "flow undeploy <flow ZRI>": plans the undeployment of the newest version, executes the plan and waits until it is
// undeployed (or fails, or the --timeout passes).
class Undeploy final : public FlowRecordCommand<model::FlowUndeployment> {
public:
    std::string getDescription() const override { return "Undeploys a flow plan deployment"; }
    model::FlowUndeployment executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const model::FlowUndeployment& plan, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const model::FlowUndeployment& plan) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::int64_t timeout_ = 0;
};

}  // namespace ostrel::platform::cli::commands::flow
