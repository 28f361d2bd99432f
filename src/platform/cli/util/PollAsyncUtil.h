#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/runtime/Clock.h"
#include "platform/cli/util/InterruptibleClock.h"

namespace ostrel::platform::cli {

// The state of an asynchronous operation showed failure: "Asynchronous operation failed: <state's text>".
class AsynchronousPollFailedException : public std::runtime_error {
public:
    explicit AsynchronousPollFailedException(const std::string& stateText)
        : std::runtime_error("Asynchronous operation failed: " + stateText) {}
};

// Polling gave up: "Asynchronous operation polling timed out after <seconds slept> s".
class AsynchronousPollTimeoutException : public std::runtime_error {
public:
    explicit AsynchronousPollTimeoutException(std::int64_t seconds)
        : std::runtime_error("Asynchronous operation polling timed out after " + std::to_string(seconds) + " s"),
          seconds_(seconds) {}
    // The seconds slept before giving up.
    std::int64_t seconds() const { return seconds_; }

private:
    std::int64_t seconds_;
};

// An interrupt of the process (CTRL-C, SIGTERM) ended one of the polling's sleeps.
class PollingInterruptedException : public std::runtime_error {
public:
    PollingInterruptedException() : std::runtime_error("Asynchronous operation polling was interrupted") {}
};

// Waits for an asynchronous platform operation on the calling thread: sleeps on the run's clock, asks for the new
// state and stops when it is done, shows failure, the bound on polls is used up (bounded form) or the overall
// deadline has passed. DOUBLE_TIME doubles the wait after each poll, up to MAX_INTERVAL. An interrupt of the process
// during a sleep ends the polling with PollingInterruptedException instead of the process.
class PollAsyncUtil {
public:
    enum class RetryStrategy { CONSTANT_TIME, DOUBLE_TIME };

    static constexpr std::chrono::seconds MAX_INTERVAL{300};
    // The overall deadline of the form without a bound on polls.
    static constexpr std::chrono::hours DEFAULT_DEADLINE{2};

    template <class State>
    using Poll = std::function<State(const State&)>;
    template <class State>
    using Test = std::function<bool(const State&)>;

    // Until done or failed, or until `deadline` of sleeping has passed: the last sleep lasts what remains of it, and
    // the state after it is polled before the time-out, which names the seconds slept.
    template <class State>
    static State pollAsyncAPI(base::runtime::Clock& clock, State state, const Poll<State>& poll,
                              const Test<State>& done, const Test<State>& failed, std::int32_t intervalSeconds,
                              RetryStrategy strategy, std::chrono::seconds deadline = DEFAULT_DEADLINE) {
        if (done(state)) return state;
        if (failed(state)) fail(state);
        std::int64_t slept = 0;
        std::int64_t interval = intervalSeconds;
        for (;;) {
            const std::int64_t pause = std::min<std::int64_t>(interval, deadline.count() - slept);
            if (pause <= 0) throw AsynchronousPollTimeoutException(slept);
            sleep(clock, pause);
            slept += pause;
            interval = getTimeInterval(interval, strategy);
            state = poll(state);
            if (done(state)) return state;
            if (failed(state)) fail(state);
        }
    }

    // At most `bound` polls; a state that is both done and failed after the last poll fails.
    template <class State>
    static State pollAsyncAPI(base::runtime::Clock& clock, State state, const Poll<State>& poll,
                              const Test<State>& done, const Test<State>& failed, std::int32_t bound,
                              std::int32_t intervalSeconds, RetryStrategy strategy) {
        std::int64_t slept = 0;
        std::int64_t interval = intervalSeconds;
        for (std::int32_t remaining = bound; !done(state) && remaining >= 1; --remaining) {
            if (failed(state)) fail(state);
            sleep(clock, interval);
            slept += interval;
            interval = getTimeInterval(interval, strategy);
            state = poll(state);
        }
        if (failed(state)) fail(state);
        if (done(state)) return state;
        throw AsynchronousPollTimeoutException(slept);
    }

    // The wait after one of `interval` seconds: the same, or twice it for DOUBLE_TIME, never beyond MAX_INTERVAL.
    static std::int64_t getTimeInterval(std::int64_t interval, RetryStrategy strategy) {
        if (strategy == RetryStrategy::CONSTANT_TIME) return interval;
        return std::min<std::int64_t>(interval * 2, std::max<std::int64_t>(interval, MAX_INTERVAL.count()));
    }

    // Sleeps `seconds` on the clock; an interrupt of the process fails it with PollingInterruptedException.
    static void sleep(base::runtime::Clock& clock, std::int64_t seconds) {
        try {
            InterruptibleClock(clock).sleepFor(std::chrono::seconds(seconds));
        } catch (const SleepInterruptedException&) {
            throw PollingInterruptedException();
        }
    }

private:
    template <class State>
    [[noreturn]] static void fail(const State& state) {
        if constexpr (requires(std::ostream & out) { out << state; }) {
            std::ostringstream text;
            text << state;
            throw AsynchronousPollFailedException(text.str());
        } else if constexpr (requires { state.toString(); }) {
            throw AsynchronousPollFailedException(state.toString());
        } else {
            static_assert(
                requires { toString(state); }, "a polled state needs a text form");
            throw AsynchronousPollFailedException(toString(state));
        }
    }
};

}  // namespace ostrel::platform::cli
