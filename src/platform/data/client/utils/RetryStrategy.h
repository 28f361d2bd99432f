/*
 * Declares the back-off rules of the retry loop and the decision they return. After an attempt the
 * loop calls apply with the time it took, tests whether to stop, and otherwise waits and keeps the
 * returned strategy for the next decision. Rules combine by wrapping: a ceiling or a deadline
 * holds another strategy and limits it. Strategies are shared through pointers to const, so one
 * object can serve as the starting point of several operations.
 */
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "base/runtime/Clock.h"
#include "base/runtime/Retry.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

// Declared ahead because the decision holds a pointer to a strategy while the strategy returns a
// decision.
class RetryStrategy;
using RetryStrategyPtr = std::shared_ptr<const RetryStrategy>;

// Stop with a reason, or continue after at least `interval` (counted from the start of the attempt that just
// ended) with `next` deciding the time after.
struct RetryDecision {
    // Test this first: on a stop, `next` is null and `interval` is only a default value.
    bool stop = false;
    std::string reasonForNotRetrying;
    FiniteDuration interval;
    RetryStrategyPtr next;

    // Both factories fill the members by position, so they depend on the order of declaration
    // above.
    static RetryDecision stopWith(std::string reason) { return {true, std::move(reason), {}, nullptr}; }
    static RetryDecision continueWith(FiniteDuration interval, RetryStrategyPtr next) {
        return {false, {}, interval, std::move(next)};
    }
};

// An immutable back-off rule; every continue decision carries the strategy of the next decision.
class RetryStrategy : public std::enable_shared_from_this<RetryStrategy> {
public:
    virtual ~RetryStrategy() = default;
    // The duration matters only to AdaptiveExponential; the wrappers pass it on and
    // ConstantInterval ignores it.
    virtual RetryDecision apply(const FiniteDuration& attemptDuration) const = 0;
    virtual std::string toString() const = 0;
    // Equality by class and parameters, not by identity: two separately built constant strategies
    // of 1 s are equal.
    virtual bool equals(const RetryStrategy& other) const = 0;

    // Only declared here, since a class deriving from RetryStrategy can be defined only once
    // RetryStrategy is complete.
    class AdaptiveExponential;
    class ConstantInterval;
    class StickyCeiling;
    class SoftTimeout;

    // Throws std::invalid_argument unless the interval is positive and the base is above 1 and at
    // most 10.
    static RetryStrategyPtr adaptiveExponential(FiniteDuration initialInterval, double exponentialBase = 2.0);
    static RetryStrategyPtr constantInterval(FiniteDuration interval);
    static RetryStrategyPtr stickyCeiling(FiniteDuration ceiling, RetryStrategyPtr inner);
    // `deadline` is an instant as told by `clock`, not a length of time.
    static RetryStrategyPtr softTimeout(base::runtime::SteadyTime deadline, std::shared_ptr<base::runtime::Clock> clock,
                                        RetryStrategyPtr strategy);
};

class RetryStrategy::AdaptiveExponential final : public RetryStrategy {
public:
    AdaptiveExponential(FiniteDuration initialInterval, double exponentialBase);
    RetryDecision apply(const FiniteDuration& attemptDuration) const override;
    std::string toString() const override;
    bool equals(const RetryStrategy& other) const override;
    // The pause this object gives, which for a successor is the already grown one and not that of
    // the first attempt.
    const FiniteDuration& initialInterval() const { return initialInterval_; }
    double exponentialBase() const { return exponentialBase_; }

private:
    FiniteDuration initialInterval_;
    double exponentialBase_;
};

// Must be owned by a shared_ptr, because its decision returns the object itself as the next
// strategy.
class RetryStrategy::ConstantInterval final : public RetryStrategy {
public:
    explicit ConstantInterval(FiniteDuration interval);
    RetryDecision apply(const FiniteDuration&) const override;
    std::string toString() const override { return "ConstantInterval(" + interval_.toString() + ")"; }
    bool equals(const RetryStrategy& other) const override;
    const FiniteDuration& interval() const { return interval_; }

private:
    FiniteDuration interval_;
};

// Sticky because reaching the ceiling once is final, even if the inner strategy would later give
// shorter pauses.
class RetryStrategy::StickyCeiling final : public RetryStrategy {
public:
    StickyCeiling(FiniteDuration ceiling, RetryStrategyPtr inner);
    RetryDecision apply(const FiniteDuration& attemptDuration) const override;
    std::string toString() const override {
        return "StickyCeiling(" + ceiling_.toString() + "," + inner_->toString() + ")";
    }
    bool equals(const RetryStrategy& other) const override;

private:
    FiniteDuration ceiling_;
    RetryStrategyPtr inner_;
    // Built once in the constructor from the ceiling and handed out when the ceiling is reached.
    RetryStrategyPtr ceilingStrategy_;
};

// Stops with "Timeout exceeded" once the deadline has passed, without asking the inner strategy;
// until then the pauses are the inner strategy's own.
class RetryStrategy::SoftTimeout final : public RetryStrategy {
public:
    SoftTimeout(base::runtime::SteadyTime deadline, std::shared_ptr<base::runtime::Clock> clock,
                RetryStrategyPtr strategy);
    RetryDecision apply(const FiniteDuration& attemptDuration) const override;
    std::string toString() const override;
    bool equals(const RetryStrategy& other) const override;

private:
    base::runtime::RetryDeadline deadline_;
    RetryStrategyPtr strategy_;
};

}  // namespace ostrel::platform::data::client
