#include "platform/cli/commands/flow/version/PlanCommands.h"

#include <cstdint>
#include <type_traits>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/FlowListing.h"
#include "platform/cli/config/FlowParser.h"
#include "platform/cli/flow/ApiClient.h"
#include "platform/cli/util/PollAsyncUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"

namespace ostrel::platform::cli::commands::flow::version {

namespace {

constexpr const char* LS = base::LINE_SEPARATOR;
constexpr std::int32_t POLL_INTERVAL_SECONDS = 10;

// The words of each kind's commands.
template <class Kind>
struct Words;
template <>
struct Words<DeploymentPlan> {
    static constexpr const char* CREATE = "Creates a deployment plan for the given flow version";
    static constexpr const char* LIST = "List flow version deployment plan";
    static constexpr const char* SHOW = "Show flow version deployment plan";
    static constexpr const char* DELETE = "Deletes an deployment plan for the given flow version";
    static constexpr const char* EXECUTE = "Creates a flow plan deployment";
    static constexpr const char* CONFIG = "The path to the configuration file to initialize deployment plan with";
    static constexpr const char* STATES = "A comma-separated list of deployment states";
    static constexpr const char* CREATED = "Flow deployment plan has been created";
    static constexpr const char* EXECUTED = "Flow deployment plan has been deployed";
    static constexpr const char* EXECUTE_FAILED = "Flow plan deployment has failed";
};
template <>
struct Words<UndeploymentPlan> {
    static constexpr const char* CREATE = "Creates an undeployment plan for the given flow version";
    static constexpr const char* LIST = "List flow version undeployment plan";
    static constexpr const char* SHOW = "Show flow version undeployment plan";
    static constexpr const char* DELETE = "Deletes an undeployment plan for the given flow version";
    static constexpr const char* EXECUTE = "Executes a flow undeployment plan";
    static constexpr const char* CONFIG = "The path to the configuration file to initialize undeployment plan with";
    static constexpr const char* STATES = "A comma-separated list of undeployment states";
    static constexpr const char* CREATED = "Flow undeployment plan has been created";
    static constexpr const char* EXECUTED = "Flow undeployment plan has been executed";
    static constexpr const char* EXECUTE_FAILED = "Flow undeployment plan has failed";
};

template <class Kind>
std::string planPlaceholder() {
    return std::string("flow ZRI> <flow version> <") + Kind::ID_PLACEHOLDER;
}

// A polled plan: its record, and its state as the text of a failure.
template <class Record>
struct PolledPlan {
    Record record;
    std::string toString() const { return stateText(record.planState); }
};

}  // namespace

std::string stateText(const std::optional<model::PlanState>& state) {
    return state ? std::string(base::text::enumText(*state)) : "";
}

void declareTimeout(CommandOptions& options, std::int64_t& seconds) {
    options.option("--timeout", seconds)
        .description("The longest time in seconds to wait for the plan to finish. The default value is " +
                     std::to_string(DEFAULT_TIMEOUT_SECONDS))
        .validateWith<NonNegativeNumberValidator>();
}

template <class Record>
std::string planRunText(const std::string& first, const Record& plan, const ConsoleFormatHelper& format) {
    return first + LS + LS + planDetails(plan, format);
}

template <class Kind>
typename Kind::Record waitForPlan(ExecutionContext& context, const RestClient& client, const std::string& flow,
                                  const std::string& version, const std::string& id, const PlanRunWords& words,
                                  std::int64_t timeoutSeconds) {
    using Plan = PolledPlan<typename Kind::Record>;
    Plan last{Kind::get(client, flow, version, id)};
    const PollAsyncUtil::Poll<Plan> poll = [&](const Plan&) {
        last = Plan{Kind::get(client, flow, version, id)};
        return last;
    };
    const PollAsyncUtil::Test<Plan> done = [](const Plan& plan) { return Kind::done(plan.record); };
    const PollAsyncUtil::Test<Plan> failed = [](const Plan& plan) { return Kind::failed(plan.record); };
    const ConsoleFormatHelper format = context.console().format();
    try {
        return PollAsyncUtil::pollAsyncAPI<Plan>(context.clock(), last, poll, done, failed, POLL_INTERVAL_SECONDS,
                                                 PollAsyncUtil::RetryStrategy::CONSTANT_TIME,
                                                 std::chrono::seconds(timeoutSeconds))
            .record;
    } catch (const AsynchronousPollFailedException&) {
        throw std::runtime_error(FlowUtil::formatExtendedErrorMessage(format, recordJson(last.record), words.failed));
    } catch (const AsynchronousPollTimeoutException& timedOut) {
        const std::string state = stateText(last.record.planState);
        const std::int64_t seconds = timedOut.seconds();
        throw std::runtime_error(FlowUtil::formatExtendedErrorMessage(
            format, recordJson(last.record),
            "The flow " + std::string(Kind::NOUN) + " plan has not finished within " + std::to_string(seconds) +
                (seconds == 1 ? " second" : " seconds") + "; its last state is " +
                (state.empty() ? "unknown" : state)));
    }
}

// create

template <class Kind>
std::string PlanCreate<Kind>::getDescription() const {
    return Words<Kind>::CREATE;
}

template <class Kind>
void PlanCreate<Kind>::declareOptions(CommandOptions& options) {
    OnPlans<Kind, FlowRecordCommand<typename Kind::Record>, 2>::declareOptions(options);
    options.option("--config", configPath_)
        .description(Words<Kind>::CONFIG)
        .template validateWith<PathToFileValidator>();
}

template <class Kind>
typename Kind::Record PlanCreate<Kind>::executeRecord(ExecutionContext& context) {
    const std::string flow = parsedZri(this->params_.at(0));
    typename Kind::Settings settings;
    if (!isBlank(configPath_)) {
        settings = config::FlowParser::getFlowResourceFromConfig<typename Kind::Settings>(*configPath_);
    }
    const auto client = flowClient<typename Kind::Api>(context);
    return Kind::create(client, flow, this->params_.at(1), settings);
}

template <class Kind>
std::string PlanCreate<Kind>::formatRecord(const typename Kind::Record& plan, const ConsoleFormatHelper& format) {
    return planRunText(Words<Kind>::CREATED, plan, format);
}

// list

template <class Kind>
std::string PlanList<Kind>::getDescription() const {
    return Words<Kind>::LIST;
}

template <class Kind>
void PlanList<Kind>::declareOptions(CommandOptions& options) {
    OnPlans<Kind, FlowListCommand<typename Kind::Summary>, 2>::declareOptions(options);
    options.option("--state", states_).description(Words<Kind>::STATES);
}

template <class Kind>
const Columns<typename Kind::Summary>& PlanList<Kind>::columns() const {
    using Row = typename Kind::Summary;
    static const auto columns =
        flowColumns<Row>({listed<Row>(Kind::ID_KEY, Kind::ID_KEY), listed<Row>("state", "state"),
                          listed<Row>("created", "created"), listed<Row>("started", "started")},
                         listed<Row>("duration", "duration"), 15,
                         "qev flow version " + std::string(Kind::NOUN) + " show " + "<" + planPlaceholder<Kind>() + ">",
                         "to display more information about flow version " + std::string(Kind::NOUN) + " plan");
    return columns;
}

template <class Kind>
void PlanList<Kind>::listRows(ExecutionContext& context, RowWriter<typename Kind::Summary>& rows) {
    const std::string flow = parsedZri(this->params_.at(0));
    const std::string& version = this->params_.at(1);
    const auto client = flowClient<typename Kind::Api>(context);
    FlowUtil::QueryMap query{{"sort", "created:desc"}};
    // The user's text is encoded so that it stays the one value of its key.
    if (states_) query["states"] = cli::flow::EncodingUtils::encode(states_).value_or("");
    rows.addAll(FlowUtil::getAllItems<typename Kind::Page>(
        [&](const FlowUtil::QueryMap& page) { return Kind::list(client, flow, version, page); }, query));
}

// show

template <class Kind>
std::string PlanShow<Kind>::getDescription() const {
    return Words<Kind>::SHOW;
}

template <class Kind>
typename Kind::Record PlanShow<Kind>::executeRecord(ExecutionContext& context) {
    const std::string flow = parsedZri(this->params_.at(0));
    const auto client = flowClient<typename Kind::Api>(context);
    return Kind::get(client, flow, this->params_.at(1), this->params_.at(2));
}

// delete

template <class Kind>
std::string PlanDelete<Kind>::getDescription() const {
    return Words<Kind>::DELETE;
}

template <class Kind>
std::string PlanDelete<Kind>::executeVerbose(ExecutionContext& context) {
    const std::string flow = parsedZri(this->params_.at(0));
    const std::string& version = this->params_.at(1);
    const std::string& id = this->params_.at(2);
    const auto client = flowClient<typename Kind::Api>(context);
    const std::string of = "the " + version + " version of the " + context.console().format().formatZri(flow) + " flow";
    if (id == "all") {
        Kind::deleteAll(client, flow, version);
        return "All " + std::string(Kind::NOUN) + "s for " + of + " have been deleted";
    }
    Kind::deleteOne(client, flow, version, id);
    const std::string prefix =
        id == LATEST ? "The latest " + std::string(Kind::NOUN) + " " : std::string(Kind::CAPITALISED) + " " + id + " ";
    return prefix + "for " + of + " has been deleted";
}

// execute

template <class Kind>
std::string PlanExecute<Kind>::getDescription() const {
    return Words<Kind>::EXECUTE;
}

template <class Kind>
void PlanExecute<Kind>::declareOptions(CommandOptions& options) {
    OnPlans<Kind, FlowRecordCommand<typename Kind::Record>, 3>::declareOptions(options);
    timeout_ = DEFAULT_TIMEOUT_SECONDS;
    declareTimeout(options, timeout_);
}

template <class Kind>
typename Kind::Record PlanExecute<Kind>::executeRecord(ExecutionContext& context) {
    const std::string flow = parsedZri(this->params_.at(0));
    const std::string& version = this->params_.at(1);
    const std::string& id = this->params_.at(2);
    Kind::execute(context, flow, version, id);
    const auto client = flowClient<typename Kind::Api>(context);
    return waitForPlan<Kind>(context, client, flow, version, id, {Words<Kind>::EXECUTED, Words<Kind>::EXECUTE_FAILED},
                             timeout_);
}

template <class Kind>
std::string PlanExecute<Kind>::formatRecord(const typename Kind::Record& plan, const ConsoleFormatHelper& format) {
    return planRunText(Words<Kind>::EXECUTED, plan, format);
}

template <class Kind>
std::string PlanExecute<Kind>::formatRecordAsQuiet(const typename Kind::Record& plan) {
    return stateText(plan.planState);
}

template class PlanCreate<DeploymentPlan>;
template class PlanCreate<UndeploymentPlan>;
template class PlanList<DeploymentPlan>;
template class PlanList<UndeploymentPlan>;
template class PlanShow<DeploymentPlan>;
template class PlanShow<UndeploymentPlan>;
template class PlanDelete<DeploymentPlan>;
template class PlanDelete<UndeploymentPlan>;
template class PlanExecute<DeploymentPlan>;
template class PlanExecute<UndeploymentPlan>;
template model::FlowDeployment waitForPlan<DeploymentPlan>(ExecutionContext&, const RestClient&, const std::string&,
                                                           const std::string&, const std::string&, const PlanRunWords&,
                                                           std::int64_t);
template model::FlowUndeployment waitForPlan<UndeploymentPlan>(ExecutionContext&, const RestClient&, const std::string&,
                                                               const std::string&, const std::string&,
                                                               const PlanRunWords&, std::int64_t);
template std::string planRunText(const std::string&, const model::FlowDeployment&, const ConsoleFormatHelper&);
template std::string planRunText(const std::string&, const model::FlowUndeployment&, const ConsoleFormatHelper&);

}  // namespace ostrel::platform::cli::commands::flow::version
