#pragma once

#include <boost/json.hpp>
#include <chrono>
#include <functional>
#include <string>

#include "platform/cli/ContextNames.h"

namespace ostrel::platform::cli::commands::map::project {

// One wait on a project's status (a JSON object of the status record): it ends with the status in `successState`,
// fails with `failureTitle` and the status's lines when the state is `failureState` or missing, and fails when the
// next poll would pass the time limit.
struct ProjectWait {
    std::string successState;
    std::string failureState;
    std::string failureTitle;  // "Map project creation has failed:"
    int intervalSeconds = 10;
    std::chrono::seconds timeLimit{0};

    boost::json::object run(ExecutionContext& context, boost::json::object first,
                            const std::function<boost::json::object()>& next) const;
    // The title, then the lines of projectZri, state and the plain members of progress, each label 15 wide.
    std::string failureMessage(const boost::json::object& status) const;
};

}  // namespace ostrel::platform::cli::commands::map::project
