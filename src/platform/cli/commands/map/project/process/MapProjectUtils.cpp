#include "platform/cli/commands/map/project/process/MapProjectUtils.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/EnumText.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/commands/maps/MapsUtils.h"
#include "platform/cli/mapmaking/api/MapProcessingOperationsApi.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/PollAsyncUtil.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::map::project::process {

namespace model = mapmaking::model;
using mapmaking::api::MapProcessingOperationsApi;

ProcessProject ProcessProject::of(ExecutionContext& context, const std::string& projectName) {
    std::string projectZri = zri::ZRI::fromString(projectName).toString();
    std::string mapProjectZri = maps::MapsUtils::getMapProjectZri(projectZri);
    context.switchScope(projectZri);
    auto client = apiclient::restClient<apiclient::MapProjectsClientFactory, MapProcessingOperationsApi>(context);
    return ProcessProject{std::move(projectZri), std::move(mapProjectZri), std::move(client)};
}

model::OperationStatus MapProjectUtils::getCurrentProcessStatus(const model::OperationsResponse& listing,
                                                                const std::string& processId) {
    if (listing.items) {
        for (const auto& status : *listing.items) {
            if (status.operation == processId) return status;
        }
    }
    throw std::runtime_error("No available " + processId + " process found.");
}

std::string MapProjectUtils::stateTextOf(const model::OperationStatus& status) {
    return status.state ? std::string(base::text::enumText(*status.state)) : std::string("unavailable");
}

model::OperationStatus MapProjectUtils::waitForProcess(ExecutionContext& context, const ProcessProject& project,
                                                       const std::string& processId, const std::string& targetState,
                                                       std::int32_t timeLimitSeconds, bool silent) {
    const auto fetch = [&]() {
        const auto listing = MapProcessingOperationsApi::listOperations(project.client, project.mapProjectZri);
        return getCurrentProcessStatus(listing.value_or(model::OperationsResponse{}), processId);
    };
    const ConsoleFormatHelper format = context.console().format();
    const auto print = [&](const std::string& line) {
        if (!silent) context.console().printDefault(line);
    };
    std::int32_t remaining = timeLimitSeconds / POLLING_INTERVAL_SECONDS;
    std::int32_t seconds = 0;
    bool reached = false;
    model::OperationStatus status = fetch();
    for (;;) {
        const std::string state = stateTextOf(status);
        if (state == targetState) {
            print("Process " + format.bold(processId) + " has been reached state " + format.bold(targetState) + " in " +
                  format.bold(std::to_string(seconds)) + " seconds");
            reached = true;
            break;
        }
        print("Waiting for process state " + format.bold(targetState) + ", current state " + format.bold(state) + ", " +
              format.bold(std::to_string(seconds)) + " seconds passed");
        seconds += POLLING_INTERVAL_SECONDS;
        if (remaining <= 0 || status.state == model::OperationStateEnum::FAILED) break;
        PollAsyncUtil::sleep(context.clock(), POLLING_INTERVAL_SECONDS);
        status = fetch();
        --remaining;
    }
    if (status.state == model::OperationStateEnum::FAILED) throw AsynchronousPollFailedException(records::text(status));
    if (reached) return status;
    const ConsoleFormatHelper plain(false);
    throw std::runtime_error("The state " + plain.bold(targetState) + " was not reached in " +
                             plain.bold(std::to_string(timeLimitSeconds)) + " seconds. The current state is " +
                             plain.bold(stateTextOf(status)));
}

namespace {

std::string referenceTable(const boost::json::array& references, const ConsoleFormatHelper& format) {
    const int width = ConsoleFormatHelper::getFieldLength(references, "format", 8);
    std::string out = format.bold(ConsoleFormatHelper::padRight("format", width)) + format.bold("version");
    for (const auto& element : references) {
        const auto& reference = asObject(element);
        out += base::LINE_SEPARATOR + ConsoleFormatHelper::formatOutput(reference, "format", width) +
               textOf(reference, "version").value_or("");
    }
    return out;
}

const boost::json::array* arrayAt(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_array() ? &value->get_array() : nullptr;
}

}  // namespace

std::string MapProjectUtils::formatProcess(const boost::json::object& process, const boost::json::object& metadata,
                                           const ConsoleFormatHelper& format) {
    const std::string sep = base::LINE_SEPARATOR;
    const auto line = [&](const boost::json::object& object, std::string_view key) {
        return format.formatOutputWithFront(object, key, key, 20, true);
    };
    std::string out = "Details of the " + format.bold(textOf(process, "operation").value_or("")) + " process:" + sep;
    for (const char* key : {"mode", "state", "stateStarted"}) out += line(process, key);
    const auto* nextActions = arrayAt(process, "nextActions");
    out += format.bold(ConsoleFormatHelper::padRight("nextActions", 20)) +
           ConsoleFormatHelper::formatStringArray(nextActions ? *nextActions : boost::json::array{}) + sep;
    for (const char* key : {"exclusive", "dashboardUrl", "supportUrl"}) out += line(process, key);

    const auto& progress = objectOf(process, "progress");
    std::string progressLines;
    for (const char* key : {"itemType", "itemsPerMinute", "modified", "itemsProcessed", "itemsTotal", "details"}) {
        progressLines += line(progress, key);
    }
    if (!progressLines.empty()) out += sep + format.bold("Progress:") + sep + progressLines + sep;

    if (const auto* inputs = arrayAt(process, "inputs")) {
        out += format.bold("Inputs:") + sep + referenceTable(*inputs, format) + sep + sep;
    }
    if (const auto* outputs = arrayAt(process, "outputs")) {
        out += format.bold("Outputs:") + sep + referenceTable(*outputs, format);
    }
    const auto& schema = objectOf(metadata, "activateConfigurationSchema");
    std::string rendering;
    format.generateAndTrimOutput(schema, 20, rendering, true);
    if (!rendering.empty()) out += sep + sep + format.bold("Activate Configuration Schema") + sep + rendering;
    return out;
}

}  // namespace ostrel::platform::cli::commands::map::project::process
