/*
 * Computes the pauses and deadlines that the retry loops' callers use.
 */
#include "base/runtime/Retry.h"

#include <cmath>
#include <limits>

namespace base::runtime {

Nanos pauseBefore(Nanos interval, Nanos attemptDuration, std::optional<Nanos> longest) {
    Nanos pause = interval - attemptDuration;
    if (pause < Nanos{0}) pause = Nanos{0};
    // The cap comes last: interval 10 s, attempt 3 s and longest 5 s give 7 s, then 5 s.
    if (longest && *longest < pause) pause = *longest;
    return pause;
}

std::optional<Nanos> grownInterval(Nanos interval, double factor) {
    const double grown = std::floor(static_cast<double>(interval.count()) * factor + 0.5);
    // Also false for NaN.
    if (!(grown < static_cast<double>(std::numeric_limits<Nanos::rep>::max()) &&
          grown > static_cast<double>(std::numeric_limits<Nanos::rep>::min()))) {
        return std::nullopt;
    }
    return Nanos{static_cast<Nanos::rep>(grown)};
}

RetryDeadline::RetryDeadline(SteadyTime at, std::shared_ptr<Clock> clock)
    : at_(at), clock_(clock ? std::move(clock) : Clock::system()) {}

RetryDeadline RetryDeadline::in(Nanos budget, std::shared_ptr<Clock> clock) {
    if (!clock) clock = Clock::system();
    // Read before `clock` is moved from, since the order in which arguments are evaluated is
    // unspecified.
    const SteadyTime now = clock->now();
    return RetryDeadline(now + budget, std::move(clock));
}

}  // namespace base::runtime
