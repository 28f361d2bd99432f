#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/runtime/Clock.h"
#include "platform/cli/util/PollAsyncUtil.h"

namespace ostrel::platform::cli {

// The schedule kinds of a pipeline version; the text form of each is its value.
enum class ScheduleType { SCHEDULE_DATA_CHANGE, SCHEDULE_NONE, SCHEDULE_TIME_BASED };

// The parts of the pipeline commands that need neither the run nor a service.
class PipelineUtil {
public:
    // The address named by the runtime-environment deprecation notice.
    static constexpr const char* MIGRATION_GUIDE_URL =
        "https://developer.ostrel.com/documentation/pipelines/topics/runtime-environment-migration.html";

    // The constant whose value is exactly the text; else std::invalid_argument "Invalid value of schedule type: ".
    static ScheduleType scheduleTypeFromValue(std::string_view text);
    static std::string toString(ScheduleType type);

    // The canonical lower-case text of a UUID in the 8-4-4-4-12 form; else std::invalid_argument: "UUID string too
    // large" over 36 characters, "For input string: \"<group>\"" for a group of the right length holding a
    // character that is no hexadecimal digit, "Invalid UUID string: <text>" for any other form.
    static std::string parseUuid(std::string_view text);

    // The deprecation notice of a runtime environment: its id as the service spells it, the calendar dates of the
    // announcement and of the end (empty when none), each line ended by `lineSeparator`.
    static std::string deprecationMessage(std::string_view id, std::string_view announced, std::string_view end,
                                          std::string_view lineSeparator);

    static constexpr std::int32_t OPERATION_POLLS = 360;
    static constexpr std::int32_t OPERATION_POLL_SECONDS = 10;

    // Follows a pipeline operation (of either pipeline service) until it succeeded: PollAsyncUtil's bounded form,
    // every 10 s, at most 360 polls. An operation that failed fails with "Operation failed: <its message, or null>",
    // one that does not end with "Pipeline operation didn't complete in 3600s. Operation timed out"; an interrupt
    // ends it as it ends the polling.
    template <class Operation>
    static Operation waitForOperation(base::runtime::Clock& clock, Operation first,
                                      const std::function<Operation(const Operation&)>& poll,
                                      const std::function<bool(const Operation&)>& succeeded,
                                      const std::function<bool(const Operation&)>& failed) {
        struct Polled {
            Operation operation;
            std::string toString() const { return operation.message.value_or("null"); }
        };
        Polled last{std::move(first)};
        try {
            last = PollAsyncUtil::pollAsyncAPI<Polled>(
                clock, last,
                [&](const Polled& held) {
                    last = Polled{poll(held.operation)};
                    return last;
                },
                [&](const Polled& held) { return succeeded(held.operation); },
                [&](const Polled& held) { return failed(held.operation); }, OPERATION_POLLS, OPERATION_POLL_SECONDS,
                PollAsyncUtil::RetryStrategy::CONSTANT_TIME);
        } catch (const AsynchronousPollTimeoutException&) {
            throw std::runtime_error("Pipeline operation didn't complete in " +
                                     std::to_string(OPERATION_POLLS * OPERATION_POLL_SECONDS) +
                                     "s. Operation timed out");
        } catch (const AsynchronousPollFailedException&) {
            throw std::runtime_error("Operation failed: " + last.toString());
        }
        return std::move(last.operation);
    }
};

}  // namespace ostrel::platform::cli
