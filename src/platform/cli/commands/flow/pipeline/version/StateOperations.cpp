/*
 * Gives the state-changing commands their options, result headlines and request bodies. Cancel,
 * deactivate and pause share one table indexed by their kind, because their requests differ only
 * in the type. Resume adds a high-availability flag and otherwise follows the flow inherited from
 * VersionOperationCommand. Upgrade takes two version IDs as options, so it runs its own flow and
 * calls runOperation directly.
 */
#include "platform/cli/commands/flow/pipeline/version/StateOperations.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineVersionHelper.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace model = cli::pipeline::v3::model;

namespace {

// Each instantiation is an ordinary function without arguments, so its address fits the plain
// function pointer in PlainTexts. The type is set explicitly on each new request.
template <class Request, model::OperationType TYPE>
model::OperationRequest requestOf() {
    Request request;
    request.requestType = TYPE;
    return request;
}

struct PlainTexts {
    const char* description;
    const char* headline;
    model::OperationRequest (*request)();
};

// The enumerator's value is the row index, with no range check: PAUSE is 2 and picks the third
// row, "paused". A new Kind needs a row at the same position, and reordering either side alone
// would send the wrong request. The table is static, so the returned reference outlives the call.
const PlainTexts& textsOf(PlainOperation::Kind kind) {
    static const PlainTexts TEXTS[] = {
        {"Immediately terminates a flow pipeline", "canceled",
         requestOf<model::OperationRequestCancel, model::OperationType::CANCEL>},
        {"Deactivates a flow pipeline version", "deactivated",
         requestOf<model::OperationRequestDeactivate, model::OperationType::DEACTIVATE>},
        {"Pauses a flow pipeline version", "paused",
         requestOf<model::OperationRequestPause, model::OperationType::PAUSE>},
    };
    return TEXTS[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string PlainOperation::getDescription() const {
    return textsOf(kind_).description;
}

std::string PlainOperation::headline() const {
    return textsOf(kind_).headline;
}

model::OperationRequest PlainOperation::operationRequest() const {
    return textsOf(kind_).request();
}

void Resume::declareOptions(CommandOptions& options) {
    VersionOperationCommand::declareOptions(options);
    // This help text is not the shared HIGH_AVAILABILITY_DESCRIPTION that Upgrade uses: it also
    // shows "<true|false>".
    options.flag("--high-availability", highAvailability_)
        .description(
            "Defines if Stream Pipeline is able automatically recover after the fail and log the event of the failure "
            "<true|false>. If not specified false is used");
}

// Called by the inherited executeJson just before the request is posted. It only warns about the
// cost; the operation goes on.
void Resume::beforeRequest(ExecutionContext& context) {
    if (highAvailability_) context.console().printWarning(HIGH_AVAILABILITY_WARNING);
}

model::OperationRequest Resume::operationRequest() const {
    model::OperationRequestResume request;
    request.requestType = model::OperationType::RESUME;
    request.highAvailability = highAvailability_;
    return request;
}

void Upgrade::declareOptions(CommandOptions& options) {
    // The inherited options are not declared here: the pipeline ZRI is the one positional
    // parameter, and both version IDs come from --from and --to.
    declarePipelineParameters(options, params_, {"pipeline ZRI"});
    options.option("--to", to_).required().description("ID of the pipeline version to upgrade to");
    options.option("--from", from_).required().description("ID of the pipeline version to upgrade from");
    options.flag("--high-availability", highAvailability_).description(HIGH_AVAILABILITY_DESCRIPTION);
}

// Replaces the inherited flow, which reads a version ID from params_.at(1); here params_ holds the
// ZRI alone. beforeRequest is not called on this path, so the cost warning is printed here.
boost::json::object Upgrade::executeJson(ExecutionContext& context) {
    if (highAvailability_) context.console().printWarning(HIGH_AVAILABILITY_WARNING);
    const std::string pipelineZri = PipelineVersionHelper::getValidatedZri(params_.at(0));
    // The operation is posted on the old version, but the state shown is that of the new one: with
    // --from A --to B, the request goes to A carrying toVersionId B, and B is read afterwards.
    return runOperation(context, pipelineZri, from_, operationRequest(), to_);
}

model::OperationRequest Upgrade::operationRequest() const {
    model::OperationRequestUpgrade request;
    request.requestType = model::OperationType::UPGRADE;
    request.highAvailability = highAvailability_;
    request.toVersionId = to_;
    return request;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
