/*
 * Implements the back-off rules and the way each one hands over to its successor. Applying a rule
 * leaves the object unchanged: growth and limits live in the strategy returned with the decision,
 * so a caller that does not move on to it gets no progress. The two wrapping rules pass the
 * attempt's duration to an inner strategy and wrap its successor again, which keeps their limit in
 * force from one decision to the next.
 */
#include "platform/data/client/utils/RetryStrategy.h"

#include <stdexcept>

namespace ostrel::platform::data::client {

namespace {
void require(bool ok) {
    if (!ok) throw std::invalid_argument("requirement failed");
}
}  // namespace

RetryStrategyPtr RetryStrategy::adaptiveExponential(FiniteDuration initialInterval, double exponentialBase) {
    return std::make_shared<const AdaptiveExponential>(initialInterval, exponentialBase);
}
// The shared ownership set up here is what shared_from_this in apply relies on; without an owner
// it throws std::bad_weak_ptr.
RetryStrategyPtr RetryStrategy::constantInterval(FiniteDuration interval) {
    return std::make_shared<const ConstantInterval>(interval);
}
RetryStrategyPtr RetryStrategy::stickyCeiling(FiniteDuration ceiling, RetryStrategyPtr inner) {
    return std::make_shared<const StickyCeiling>(ceiling, std::move(inner));
}
RetryStrategyPtr RetryStrategy::softTimeout(base::runtime::SteadyTime deadline,
                                            std::shared_ptr<base::runtime::Clock> clock, RetryStrategyPtr strategy) {
    return std::make_shared<const SoftTimeout>(deadline, std::move(clock), std::move(strategy));
}

RetryStrategy::AdaptiveExponential::AdaptiveExponential(FiniteDuration initialInterval, double exponentialBase)
    : initialInterval_(initialInterval), exponentialBase_(exponentialBase) {
    // The constructor also runs for every successor that apply creates, so these bounds hold along
    // the whole chain.
    require(initialInterval.toNanos() > 0);
    require(exponentialBase > 1.0);  // false for NaN as well
    require(exponentialBase <= 10.0);
}

RetryDecision RetryStrategy::AdaptiveExponential::apply(const FiniteDuration& attemptDuration) const {
    auto grown = base::runtime::grownInterval(initialInterval_.toChrono(), exponentialBase_);
    // Thrown while preparing the successor, so the current decision is lost as well, even though
    // its own interval is still in range.
    if (!grown) throw std::invalid_argument("requirement failed: Duration is limited to +-(2^63-1)ns");
    auto grownInterval = FiniteDuration::fromNanos(grown->count());
    // The next interval is not shorter than the attempt just ended. With a current interval of 100
    // ms, a grown one of 200 ms and an attempt of 5 s, this decision carries 100 ms and the
    // successor starts from 5 s.
    auto next = grownInterval > attemptDuration ? grownInterval : attemptDuration;
    return RetryDecision::continueWith(initialInterval_,
                                       std::make_shared<const AdaptiveExponential>(next, exponentialBase_));
}

std::string RetryStrategy::AdaptiveExponential::toString() const {
    // std::to_string writes six decimals; the loop drops trailing zeros but keeps one after the
    // point, so 2.000000 becomes 2.0 and 1.500000 becomes 1.5.
    auto base = std::to_string(exponentialBase_);
    while (base.size() > 1 && base.back() == '0' && base[base.size() - 2] != '.') base.pop_back();
    return "AdaptiveExponential(" + initialInterval_.toString() + "," + base + ")";
}

bool RetryStrategy::AdaptiveExponential::equals(const RetryStrategy& other) const {
    auto* o = dynamic_cast<const AdaptiveExponential*>(&other);
    return o && o->initialInterval_ == initialInterval_ && o->exponentialBase_ == exponentialBase_;
}

RetryStrategy::ConstantInterval::ConstantInterval(FiniteDuration interval) : interval_(interval) {
    // Zero is allowed here, unlike for the other intervals, and asks for no pause.
    require(interval.toNanos() >= 0);
}

RetryDecision RetryStrategy::ConstantInterval::apply(const FiniteDuration&) const {
    // The same decision every time; the strategy is its own successor.
    return RetryDecision::continueWith(interval_, std::static_pointer_cast<const RetryStrategy>(shared_from_this()));
}

bool RetryStrategy::ConstantInterval::equals(const RetryStrategy& other) const {
    auto* o = dynamic_cast<const ConstantInterval*>(&other);
    return o && o->interval_ == interval_;
}

RetryStrategy::StickyCeiling::StickyCeiling(FiniteDuration ceiling, RetryStrategyPtr inner)
    : ceiling_(ceiling), inner_(std::move(inner)) {
    require(ceiling.toNanos() > 0);
    ceilingStrategy_ = std::make_shared<const ConstantInterval>(ceiling);
}

RetryDecision RetryStrategy::StickyCeiling::apply(const FiniteDuration& attemptDuration) const {
    auto d = inner_->apply(attemptDuration);
    // A stop of the inner strategy passes through with its reason.
    if (d.stop) return d;
    // With a ceiling of 10 s, an inner interval of 8 s passes unchanged, while 10 s or 16 s gives
    // 10 s and switches to the constant strategy for good. The inner strategy is then no longer
    // asked, so its growth ends too.
    if (d.interval >= ceiling_) return RetryDecision::continueWith(ceiling_, ceilingStrategy_);
    return RetryDecision::continueWith(d.interval, std::make_shared<const StickyCeiling>(ceiling_, d.next));
}

bool RetryStrategy::StickyCeiling::equals(const RetryStrategy& other) const {
    // The ceiling strategy follows from the ceiling and needs no comparison of its own.
    auto* o = dynamic_cast<const StickyCeiling*>(&other);
    return o && o->ceiling_ == ceiling_ && o->inner_->equals(*inner_);
}

RetryStrategy::SoftTimeout::SoftTimeout(base::runtime::SteadyTime deadline, std::shared_ptr<base::runtime::Clock> clock,
                                        RetryStrategyPtr strategy)
    : deadline_(deadline, std::move(clock)), strategy_(std::move(strategy)) {}

RetryDecision RetryStrategy::SoftTimeout::apply(const FiniteDuration& attemptDuration) const {
    // The deadline is looked at only when a decision is asked for, so a pause granted shortly
    // before may end after it.
    if (deadline_.passed()) return RetryDecision::stopWith("Timeout exceeded");
    auto d = strategy_->apply(attemptDuration);
    if (d.stop) return d;
    // The successor gets the same instant and clock, so the time limit covers the whole chain and
    // does not restart with each attempt.
    return RetryDecision::continueWith(d.interval,
                                       std::make_shared<const SoftTimeout>(deadline_.at(), deadline_.clock(), d.next));
}

std::string RetryStrategy::SoftTimeout::toString() const {
    // Shows the time left at the moment of the call, so the text of one object changes as its
    // clock moves on.
    return "SoftTimeout(Deadline(" + FiniteDuration::fromNanos(deadline_.left().count()).toString() + ")," +
           strategy_->toString() + ")";
}

bool RetryStrategy::SoftTimeout::equals(const RetryStrategy& other) const {
    auto* o = dynamic_cast<const SoftTimeout*>(&other);
    // Compares the instants and the inner strategies, but not the clocks.
    return o && o->deadline_.at() == deadline_.at() && o->strategy_->equals(*strategy_);
}

}  // namespace ostrel::platform::data::client
