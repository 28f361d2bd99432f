#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/FlowCommands.h"
#include "platform/cli/flow/api/FlowVersionDeploymentPlansApi.h"
#include "platform/cli/flow/api/FlowVersionDeploymentsApi.h"
#include "platform/cli/flow/api/FlowVersionUndeploymentPlansApi.h"
#include "platform/cli/flow/api/FlowVersionUndeploymentsApi.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

// The commands of the deployment plans and of the undeployment plans of a flow version: one program for both kinds,
// told apart by a kind (DeploymentPlan, UndeploymentPlan) that gives its REST operations, records and words.
namespace ostrel::platform::cli::commands::flow::version {

using apiclient::RestClient;

// The REST operations, records, words and states of one kind of plan.
struct DeploymentOperations {
    using Api = api::FlowVersionDeploymentsApi;
    using PlansApi = api::FlowVersionDeploymentPlansApi;
    using Record = model::FlowDeployment;
    using Settings = model::FlowDeploymentSettings;
    using Summary = model::FlowDeploymentSummary;
    using Page = model::FlowDeploymentQueryResults;
    static constexpr const char* ID_KEY = "deploymentId";
    static constexpr const char* NOUN = "deployment";
    static constexpr const char* CAPITALISED = "Deployment";
    static constexpr const char* ID_PLACEHOLDER = "deployment ID";
    static constexpr const char* GROUP = "Manages flow deployments";
    static constexpr auto idField = &Record::deploymentId;
    static constexpr const auto& creating = Api::createFlowVersionDeployment;
    static constexpr const auto& reading = Api::getFlowVersionDeployment;
    static constexpr const auto& listing = Api::getFlowVersionDeployments;
    static constexpr const auto& removing = Api::deleteFlowVersionDeployment;
    static constexpr const auto& removingAll = Api::deleteFlowVersionDeployments;
    static constexpr const auto& executing = PlansApi::executeFlowVersionDeployment;
    static constexpr model::PlanState doneState = model::PlanState::DEPLOYED;
    // The states of a plan that has not failed.
    static constexpr model::PlanState unfailedStates[] = {model::PlanState::INREVIEW, model::PlanState::DEPLOYING,
                                                          model::PlanState::DEPLOYED};
};

struct UndeploymentOperations {
    using Api = api::FlowVersionUndeploymentsApi;
    using PlansApi = api::FlowVersionUndeploymentPlansApi;
    using Record = model::FlowUndeployment;
    using Settings = model::FlowUndeploymentSettings;
    using Summary = model::FlowUndeploymentSummary;
    using Page = model::FlowUndeploymentQueryResults;
    static constexpr const char* ID_KEY = "undeploymentId";
    static constexpr const char* NOUN = "undeployment";
    static constexpr const char* CAPITALISED = "Undeployment";
    static constexpr const char* ID_PLACEHOLDER = "undeployment ID";
    static constexpr const char* GROUP = "Manages flow undeployments";
    static constexpr auto idField = &Record::undeploymentId;
    static constexpr const auto& creating = Api::createFlowVersionUndeployment;
    static constexpr const auto& reading = Api::getFlowVersionUndeployment;
    static constexpr const auto& listing = Api::getFlowVersionUndeployments;
    static constexpr const auto& removing = Api::deleteFlowVersionUndeployment;
    static constexpr const auto& removingAll = Api::deleteFlowVersionUndeployments;
    static constexpr const auto& executing = PlansApi::executeFlowVersionUndeployment;
    static constexpr model::PlanState doneState = model::PlanState::UNDEPLOYED;
    static constexpr model::PlanState unfailedStates[] = {model::PlanState::INREVIEW, model::PlanState::DEPLOYED,
                                                          model::PlanState::UNDEPLOYING, model::PlanState::UNDEPLOYED};
};

// The calls of one kind of plan, each with fresh request ids.
template <class Operations>
struct PlanKind : Operations {
    using typename Operations::Page;
    using typename Operations::Record;
    using typename Operations::Settings;

    static const std::optional<std::string>& idOf(const Record& plan) { return plan.*Operations::idField; }
    static Record create(const RestClient& client, const std::string& flow, const std::string& version,
                         const Settings& settings) {
        const RequestIds ids;
        return answered(Operations::creating(client, flow, version, settings, ids.correlation, ids.request));
    }
    static Record get(const RestClient& client, const std::string& flow, const std::string& version,
                      const std::string& id) {
        const RequestIds ids;
        return answered(Operations::reading(client, flow, version, id, ids.correlation, ids.request));
    }
    static Page list(const RestClient& client, const std::string& flow, const std::string& version,
                     const FlowUtil::QueryMap& query) {
        const RequestIds ids;
        return answered(Operations::listing.withQuery(client, flow, version, ids.correlation, ids.request, query));
    }
    static void deleteOne(const RestClient& client, const std::string& flow, const std::string& version,
                          const std::string& id) {
        const RequestIds ids;
        Operations::removing.withQuery(client, flow, version, id, ids.correlation, ids.request, FlowUtil::QueryMap{});
    }
    static void deleteAll(const RestClient& client, const std::string& flow, const std::string& version) {
        const RequestIds ids;
        Operations::removingAll.withQuery(client, flow, version, ids.correlation, ids.request, FlowUtil::QueryMap{});
    }
    static void execute(ExecutionContext& context, const std::string& flow, const std::string& version,
                        const std::string& id) {
        const auto plans = flowClient<typename Operations::PlansApi>(context);
        const RequestIds ids;
        Operations::executing(plans, flow, version, id, ids.correlation, ids.request);
    }
    static bool done(const Record& plan) { return plan.planState == Operations::doneState; }
    static bool failed(const Record& plan) {
        return std::ranges::none_of(Operations::unfailedStates,
                                    [&plan](model::PlanState state) { return plan.planState == state; });
    }
};

using DeploymentPlan = PlanKind<DeploymentOperations>;
using UndeploymentPlan = PlanKind<UndeploymentOperations>;

// The plan's text (FlowUtil::formatDeploymentPlanDetails) of a record.
template <class Record>
std::string planDetails(const Record& plan, const ConsoleFormatHelper& format) {
    std::string text;
    FlowUtil::formatDeploymentPlanDetails(format, recordJson(plan), text);
    return text;
}

// A command on the plans of a flow version whose result kind is Base: "<flow ZRI> <flow version>" (Arity 2), with the
// plan's id after them when it names one plan (Arity 3), as its required parameters, in params_. A command with
// further options declares them after OnPlans::declareOptions.
template <class Kind, class Base, int Arity>
class OnPlans : public Base {
protected:
    void declareOptions(CommandOptions& options) override {
        const std::string versions = "flow ZRI> <flow version";
        declareRequiredParameters(options, params_, Arity,
                                  Arity == 2 ? versions : versions + "> <" + std::string(Kind::ID_PLACEHOLDER));
    }

    std::vector<std::string> params_;
};

// "<Kind> plan ... has been created": the new plan, not executed.
template <class Kind>
class PlanCreate final : public OnPlans<Kind, FlowRecordCommand<typename Kind::Record>, 2> {
public:
    std::string getDescription() const override;
    typename Kind::Record executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const typename Kind::Record& plan, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const typename Kind::Record& plan) override {
        return Kind::idOf(plan).value_or("");
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> configPath_;
};

// The plans of a flow version, as the service orders them (newest first).
template <class Kind>
class PlanList final : public OnPlans<Kind, FlowListCommand<typename Kind::Summary>, 2> {
public:
    std::string getDescription() const override;
    const Columns<typename Kind::Summary>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<typename Kind::Summary>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> states_;
};

// One plan in its text form.
template <class Kind>
class PlanShow final : public OnPlans<Kind, FlowRecordCommand<typename Kind::Record>, 3> {
public:
    std::string getDescription() const override;
    typename Kind::Record executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const typename Kind::Record& plan, const ConsoleFormatHelper& format) override {
        return planDetails(plan, format);
    }
};

// One plan, or with the id "all" every plan of the version.
template <class Kind>
class PlanDelete final : public OnPlans<Kind, HiddenTextCommand, 3> {
public:
    std::string getDescription() const override;
    std::string executeVerbose(ExecutionContext& context) override;
};

// How a plan is run to its end: which plan, and the words of its messages.
struct PlanRunWords {
    std::string succeeded;  // first line of the text output
    std::string failed;     // message of a plan that failed
};

// Waits until the plan is done, polling every 10 seconds of the run's clock for at most `timeoutSeconds`; a plan
// in a failed state fails with `words.failed` and the plan's text, one still unsettled at the time-out with a
// message naming its last state.
template <class Kind>
typename Kind::Record waitForPlan(ExecutionContext& context, const RestClient& client, const std::string& flow,
                                  const std::string& version, const std::string& id, const PlanRunWords& words,
                                  std::int64_t timeoutSeconds);

// "execute <flow ZRI> <flow version> <plan ID>": executes an existing plan and waits for it.
template <class Kind>
class PlanExecute final : public OnPlans<Kind, FlowRecordCommand<typename Kind::Record>, 3> {
public:
    std::string getDescription() const override;
    typename Kind::Record executeRecord(ExecutionContext& context) override;
    std::string formatRecord(const typename Kind::Record& plan, const ConsoleFormatHelper& format) override;
    std::string formatRecordAsQuiet(const typename Kind::Record& plan) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::int64_t timeout_ = 0;
};

// The --timeout option of the commands that wait for a plan.
void declareTimeout(CommandOptions& options, std::int64_t& seconds);
inline constexpr std::int64_t DEFAULT_TIMEOUT_SECONDS = 7200;
// The text of a finished run: the first line, an empty line, the plan's text.
template <class Record>
std::string planRunText(const std::string& first, const Record& plan, const ConsoleFormatHelper& format);
// The plan state's text ("" when absent).
std::string stateText(const std::optional<model::PlanState>& state);

// "flow version deployment" and "undeployment": the plans of one kind of a flow version.
template <class Kind>
class PlanGroup final : public Hidden<TableGroup> {
public:
    PlanGroup()
        : Hidden(Kind::GROUP, {{"create", child<PlanCreate<Kind>>},
                               {"list", child<PlanList<Kind>>},
                               {"show", child<PlanShow<Kind>>},
                               {"execute", child<PlanExecute<Kind>>},
                               {"delete", child<PlanDelete<Kind>>}}) {}
};

extern template class PlanCreate<DeploymentPlan>;
extern template class PlanCreate<UndeploymentPlan>;
extern template class PlanList<DeploymentPlan>;
extern template class PlanList<UndeploymentPlan>;
extern template class PlanShow<DeploymentPlan>;
extern template class PlanShow<UndeploymentPlan>;
extern template class PlanDelete<DeploymentPlan>;
extern template class PlanDelete<UndeploymentPlan>;
extern template class PlanExecute<DeploymentPlan>;
extern template class PlanExecute<UndeploymentPlan>;
extern template model::FlowDeployment waitForPlan<DeploymentPlan>(ExecutionContext&, const RestClient&,
                                                                  const std::string&, const std::string&,
                                                                  const std::string&, const PlanRunWords&,
                                                                  std::int64_t);
extern template model::FlowUndeployment waitForPlan<UndeploymentPlan>(ExecutionContext&, const RestClient&,
                                                                      const std::string&, const std::string&,
                                                                      const std::string&, const PlanRunWords&,
                                                                      std::int64_t);
extern template std::string planRunText(const std::string&, const model::FlowDeployment&, const ConsoleFormatHelper&);
extern template std::string planRunText(const std::string&, const model::FlowUndeployment&, const ConsoleFormatHelper&);

}  // namespace ostrel::platform::cli::commands::flow::version
