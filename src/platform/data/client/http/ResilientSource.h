#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "base/runtime/Scheduler.h"
#include "base/runtime/Source.h"
#include "platform/data/client/http/BodyChannel.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

namespace ResilientSource {
// A byte stream that carries on after a break: when the current stream fails with a failure that does not carry
// NonRetriableException, `fallbackTo` is asked for a new stream starting at the bytes delivered so far.
base::runtime::SourcePtr withRetries(std::string description, base::runtime::SourcePtr originSource,
                                     std::function<base::runtime::SourcePtr(std::int64_t consumed)> fallbackTo,
                                     base::log::Logger log);
}  // namespace ResilientSource

// The failure of a stream whose producer stayed silent too long.
class IdleTimeoutException : public base::runtime::TimeoutException {
public:
    using base::runtime::TimeoutException::TimeoutException;
};

// Forwards chunks unchanged and fails the stream when the consumer does not ask for a first chunk within
// `initialTimeout`, or when a request for a chunk stays unanswered for `intervalTimeout`. Between a delivered chunk
// and the next request no timer runs, so a slow consumer never trips it. The producer's waits are timed when it is a
// TimedSource; any other source is forwarded untimed.
class PulledAndIdleTimeoutStage {
public:
    PulledAndIdleTimeoutStage(FiniteDuration initialTimeout, FiniteDuration intervalTimeout,
                              base::runtime::Scheduler* scheduler = nullptr)
        : initialTimeout_(initialTimeout), intervalTimeout_(intervalTimeout), scheduler_(scheduler) {}

    base::runtime::SourcePtr apply(base::runtime::SourcePtr upstream) const;

    const FiniteDuration& initialTimeout() const { return initialTimeout_; }
    const FiniteDuration& intervalTimeout() const { return intervalTimeout_; }
    std::string toString() const {
        return "PulledAndIdleTimeoutStage(" + initialTimeout_.toString() + ", " + intervalTimeout_.toString() + ")";
    }

private:
    FiniteDuration initialTimeout_;
    FiniteDuration intervalTimeout_;
    base::runtime::Scheduler* scheduler_;
};

}  // namespace ostrel::platform::data::client
