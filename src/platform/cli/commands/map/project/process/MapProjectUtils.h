#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cli/ContextNames.h"
#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::map::project::process {

// The project a process command works on: its resource name as parsed, its map-project name, and the client of its
// processes, made with a token for the project's scope.
struct ProcessProject {
    std::string projectZri;
    std::string mapProjectZri;
    apiclient::RestClient client;

    // Parses the project name, derives the map-project name and makes the client under the project's scope.
    static ProcessProject of(ExecutionContext& context, const std::string& projectName);
};

// Finding a process in the listing and waiting for it to reach a state.
class MapProjectUtils {
public:
    static constexpr int POLLING_INTERVAL_SECONDS = 10;
    static constexpr std::int32_t WAIT_SECONDS = 3600;

    // The first listed status of the process; "No available <id> process found." when none.
    static mapmaking::model::OperationStatus getCurrentProcessStatus(
        const mapmaking::model::OperationsResponse& listing, const std::string& processId);
    // The state's text, "unavailable" when the status has none.
    static std::string stateTextOf(const mapmaking::model::OperationStatus& status);
    // Checks the process at once and then every 10 seconds, at most timeLimitSeconds / 10 more times, until it is in
    // the target state; a process in the state failed fails the wait, and so does the end of the checks. Unless
    // silent, each status checked gives one line of progress in verbose output.
    static mapmaking::model::OperationStatus waitForProcess(ExecutionContext& context, const ProcessProject& project,
                                                            const std::string& processId,
                                                            const std::string& targetState,
                                                            std::int32_t timeLimitSeconds, bool silent);
    // The details of a process (a status as JSON) and of its metadata, as show and wait print them.
    static std::string formatProcess(const boost::json::object& process, const boost::json::object& metadata,
                                     const ConsoleFormatHelper& format);
};

}  // namespace ostrel::platform::cli::commands::map::project::process
