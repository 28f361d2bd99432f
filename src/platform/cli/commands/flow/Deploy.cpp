#include "platform/cli/commands/flow/Deploy.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/version/PlanCommands.h"
#include "platform/cli/config/FlowParser.h"
#include "platform/cli/flow/api/FlowVersionsApi.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::flow {

namespace {

using version::DeploymentPlan;
using version::UndeploymentPlan;

// The version and id of a created plan, which its execution and reads name.
template <class Kind>
std::pair<std::string, std::string> planOf(const typename Kind::Record& plan) {
    if (!plan.versionId || !Kind::idOf(plan)) {
        throw std::runtime_error("The flow service answered the new " + std::string(Kind::NOUN) +
                                 " plan without its version or id");
    }
    return {*plan.versionId, *Kind::idOf(plan)};
}

template <class Kind>
typename Kind::Record run(ExecutionContext& context, const apiclient::RestClient& client, const std::string& flow,
                          const typename Kind::Record& created, const version::PlanRunWords& words,
                          std::int64_t timeout) {
    const auto [planned, id] = planOf<Kind>(created);
    Kind::execute(context, flow, planned, id);
    return version::waitForPlan<Kind>(context, client, flow, planned, id, words, timeout);
}

}  // namespace

template <class Plan>
void PlanRunCommand<Plan>::declareOptions(CommandOptions& options) {
    declareRequiredParameters(options, params_, 1, "flow ZRI");
    timeout_ = version::DEFAULT_TIMEOUT_SECONDS;
    version::declareTimeout(options, timeout_);
}

template <class Plan>
std::string PlanRunCommand<Plan>::formatRecord(const Plan& plan, const ConsoleFormatHelper& format) {
    return version::planRunText(done_, plan, format);
}

template <class Plan>
std::string PlanRunCommand<Plan>::formatRecordAsQuiet(const Plan& plan) {
    return version::stateText(plan.planState);
}

template class PlanRunCommand<model::FlowDeployment>;
template class PlanRunCommand<model::FlowUndeployment>;

void Deploy::declareOptions(CommandOptions& options) {
    PlanRunCommand::declareOptions(options);
    options.option("--config", configPath_)
        .description("The path to the configuration file to initialize deployment plan with")
        .validateWith<PathToFileValidator>();
}

model::FlowDeployment Deploy::executeRecord(ExecutionContext& context) {
    const std::string flow = parsedZri(params_.at(0));
    model::FlowDeploymentSettings settings;
    if (!isBlank(configPath_)) {
        settings = config::FlowParser::getFlowResourceFromConfig<model::FlowDeploymentSettings>(*configPath_);
    }
    const auto client = flowClient<DeploymentPlan::Api>(context);
    const auto created = DeploymentPlan::create(client, flow, LATEST, settings);
    return run<DeploymentPlan>(context, client, flow, created, {done_, "Flow deployment has failed"}, timeout_);
}

model::FlowUndeployment Undeploy::executeRecord(ExecutionContext& context) {
    const std::string flow = parsedZri(params_.at(0));
    std::string newest;
    {
        const auto versions = flowClient<api::FlowVersionsApi>(context);
        const RequestIds ids;
        const auto latest =
            answered(api::FlowVersionsApi::getFlowVersion(versions, flow, LATEST, ids.correlation, ids.request));
        if (!latest.versionId) throw std::runtime_error("The flow service answered the newest version without its id");
        newest = *latest.versionId;
    }
    const auto client = flowClient<UndeploymentPlan::Api>(context);
    const auto created = UndeploymentPlan::create(client, flow, newest, model::FlowUndeploymentSettings{});
    return run<UndeploymentPlan>(context, client, flow, created, {done_, "Flow undeployment plan has failed"},
                                 timeout_);
}

}  // namespace ostrel::platform::cli::commands::flow
