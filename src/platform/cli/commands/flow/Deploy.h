#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"

namespace ostrel::platform::cli::commands::flow {

// "flow deploy" and "flow undeploy" <flow ZRI>: a plan of the flow's newest version, executed and awaited within
// --timeout; "<done>", an empty line and the plan's text, its state when quiet.
template <class Plan>
class PlanRunCommand : public FlowRecordCommand<Plan> {
public:
    std::string formatRecord(const Plan& plan, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const Plan& plan) override;

protected:
    explicit PlanRunCommand(const char* done) : done_(done) {}
    void declareOptions(CommandOptions& options) override;

    std::vector<std::string> params_;
    std::int64_t timeout_ = 0;
    const char* done_;
};

extern template class PlanRunCommand<model::FlowDeployment>;
extern template class PlanRunCommand<model::FlowUndeployment>;

// "flow deploy <flow ZRI>": plans the deployment of the newest version, executes the plan and waits until it is
// deployed (or fails, or the --timeout passes).
class Deploy final : public PlanRunCommand<model::FlowDeployment> {
public:
    Deploy() : PlanRunCommand("Flow deployment plan has been deployed") {}
    std::string getDescription() const override { return "Creates a flow deployment plan and deploys plan deployment"; }
    model::FlowDeployment executeRecord(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> configPath_;
};

// "flow undeploy <flow ZRI>": plans the undeployment of the newest version, executes the plan and waits until it is
// undeployed (or fails, or the --timeout passes).
class Undeploy final : public PlanRunCommand<model::FlowUndeployment> {
public:
    Undeploy() : PlanRunCommand("Flow deployment plan has been undeployed") {}
    std::string getDescription() const override { return "Undeploys a flow plan deployment"; }
    model::FlowUndeployment executeRecord(ExecutionContext& context) override;
};

}  // namespace ostrel::platform::cli::commands::flow
