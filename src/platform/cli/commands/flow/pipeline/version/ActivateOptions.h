#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli {
class CommandOptions;
class IParameterValidator;
}  // namespace ostrel::platform::cli

// What "activate" does alike in the version-2 pipeline and the flow pipeline families: its options, their checks
// against the template's runtime environment, the wait for the template and the message of the result. Each family
// gives what differs: its word for the "no changes" processing type, the check of an input catalog, how a template
// is read and the texts of a failed wait.
namespace ostrel::platform::cli::commands::flow::pipeline::version {

struct ActivateOptions {
    std::vector<std::string> inputCatalogs;
    bool highAvailability = false;
    std::optional<std::string> schedule;
    std::optional<std::string> processing;
    bool useLatestCheckpoint = false;
    std::optional<std::string> snapshotId;

    void declare(CommandOptions& options, std::string_view noChanges,
                 std::shared_ptr<const IParameterValidator> inputCatalogCheck);
    bool snapshotGiven() const { return snapshotId && !snapshotId->empty(); }
    // "Cannot be used for Batch" when a stream-only option is given for a batch environment.
    void checkStreamOnly(bool stream) const;
    // A schedule is not written for a streaming environment.
    void checkSchedule(bool stream) const;
};

// `text`, then "Message: <message>" on a line of its own when the version's latest operation carries one.
std::string withOperationMessage(std::string text, const boost::json::object& version);

// Waits until the template's state is `created`, polling `read` every `seconds`, `polls` times at most; a warning
// first when it is not created yet. The wait's time-out and the template's failure end in a std::runtime_error:
// `failedText` names the template.
template <class State>
void waitForTemplateCreated(ExecutionContext& context, std::optional<State> initial,
                            const std::function<std::optional<State>()>& read, State created, State failed,
                            std::int32_t polls, std::int32_t seconds, const std::string& failedText) {
    struct Polled {
        std::optional<State> state;
        std::string toString() const { return state ? std::string(base::text::enumText(*state)) : "null"; }
    };
    if (initial != created) {
        context.console().printWarning("Waiting for pipeline template to be ready. This may take several minutes");
    }
    try {
        PollAsyncUtil::pollAsyncAPI<Polled>(
            context.clock(), Polled{initial}, [&](const Polled&) { return Polled{read()}; },
            [&](const Polled& polled) { return polled.state == created; },
            [&](const Polled& polled) { return polled.state == failed; }, polls, seconds,
            PollAsyncUtil::RetryStrategy::CONSTANT_TIME);
    } catch (const PollingInterruptedException&) {
        throw;
    } catch (const AsynchronousPollTimeoutException&) {
        throw std::runtime_error(
            "The pipeline was not activated because the creation of the pipeline template hasn't finished yet. Please "
            "try again");
    } catch (const std::runtime_error&) {
        throw std::runtime_error(failedText);
    }
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
