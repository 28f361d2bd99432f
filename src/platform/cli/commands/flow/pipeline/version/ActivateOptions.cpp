#include "platform/cli/commands/flow/pipeline/version/ActivateOptions.h"

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/flow/pipeline/version/ScheduleOptions.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

void ActivateOptions::declare(CommandOptions& options, std::string_view noChanges,
                              std::shared_ptr<const IParameterValidator> inputCatalogCheck) {
    options.option("--input-catalogs", inputCatalogs)
        .variableArity()
        .noSplit()
        .description("Input catalog versions passed to the job in format catalog_id:<changes|reprocess|" +
                     std::string(noChanges) + ">:version[:since_version] or path to pipeline-job.conf file")
        .validator(std::move(inputCatalogCheck));
    options.flag("--high-availability", highAvailability)
        .description(
            "Defines if Stream Pipeline is able automatically recover after the fail and log the event of the failure. "
            "If not present false is used");
    ScheduleOptions::declare(options, schedule, processing);
    options.flag("--with-latest-checkpoint", useLatestCheckpoint)
        .description(
            "Activates pipeline version from the latest checkpoint\n"
            "  If no checkpoint is found, activate operation fails");
    options.option("--snapshot-id", snapshotId)
        .description(
            "Activates pipeline version from a specific snapshot-id\n"
            "  ID of the snapshot to activate a pipeline version from");
}

void ActivateOptions::checkStreamOnly(bool stream) const {
    if ((snapshotGiven() || highAvailability || useLatestCheckpoint) && !stream) {
        throw std::runtime_error("Cannot be used for Batch");
    }
}

void ActivateOptions::checkSchedule(bool stream) const {
    if (schedule && stream) {
        throw std::runtime_error("Cannot change pipeline version scheduler configuration for streaming environment");
    }
}

std::string withOperationMessage(std::string text, const boost::json::object& version) {
    const auto* operation = version.if_contains("latestOperation");
    if (operation && operation->is_object()) {
        const std::string message = ConsoleFormatHelper::optString(operation->as_object(), "message");
        if (!message.empty() && base::text::toLower(message) != "null") {
            text += base::LINE_SEPARATOR;
            text += "Message: " + message;
        }
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
