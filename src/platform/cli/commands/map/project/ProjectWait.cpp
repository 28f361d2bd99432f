#include "platform/cli/commands/map/project/ProjectWait.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli::commands::map::project {

boost::json::object ProjectWait::run(ExecutionContext& context, boost::json::object first,
                                     const std::function<boost::json::object()>& next) const {
    using State = boost::json::object;
    State failed;
    const auto stateOf = [](const State& status) { return textOf(status, "state"); };
    try {
        return PollAsyncUtil::pollAsyncAPI<State>(
            context.clock(), first, [&next](const State&) { return next(); },
            [&](const State& status) { return stateOf(status) == successState; },
            [&](const State& status) {
                const auto state = stateOf(status);
                if (state && *state != failureState) return false;
                failed = status;
                return true;
            },
            intervalSeconds, PollAsyncUtil::RetryStrategy::CONSTANT_TIME, timeLimit);
    } catch (const AsynchronousPollFailedException&) {
        throw std::runtime_error(failureMessage(failed));
    }
}

std::string ProjectWait::failureMessage(const boost::json::object& status) const {
    const ConsoleFormatHelper plain(false);
    std::string message = failureTitle + base::LINE_SEPARATOR;
    message += plain.formatOutputWithFront(status, "projectZri", "projectZri", 15, false);
    message += plain.formatOutputWithFront(status, "state", "state", 15, false);
    if (const auto* progress = status.if_contains("progress"); progress && progress->is_object()) {
        plain.generateContentInListFormat(progress->get_object(), 15, 0, message, false, false);
    }
    return message;
}

}  // namespace ostrel::platform::cli::commands::map::project
