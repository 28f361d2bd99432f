/*
 * Words a duration for timeout messages and offers a future that a scheduler's timer completes.
 */
#include "base/runtime/Future.h"

namespace base::runtime {

std::string formatTimeout(Nanos d) {
    using namespace std::chrono;
    auto n = d.count();
    struct Unit {
        std::int64_t size;
        const char* word;
    };
    static const Unit units[] = {{3'600'000'000'000LL, "hour"},
                                 {60'000'000'000LL, "minute"},
                                 {1'000'000'000LL, "second"},
                                 {1'000'000LL, "millisecond"},
                                 {1'000LL, "microsecond"}};
    // Largest unit first, exact multiples only: 90 s is no whole number of minutes, so it gives
    // "90 seconds"; zero falls through to "0 nanoseconds".
    for (auto& u : units) {
        if (n != 0 && n % u.size == 0) {
            auto len = n / u.size;
            return std::to_string(len) + " " + u.word + (len == 1 || len == -1 ? "" : "s");
        }
    }
    return std::to_string(n) + (n == 1 || n == -1 ? " nanosecond" : " nanoseconds");
}

Future<Unit> after(Nanos delay, Scheduler& scheduler) {
    auto p = std::make_shared<Promise<Unit>>();
    auto out = p->future();
    auto timer = scheduler.scheduleOnce(delay, [p] { p->setValue(Unit{}); });
    // Any completion, including a cancel of the future, also cancels the timer, so a long delay
    // does not stay scheduled for nothing.
    out.onComplete([timer](const Future<Unit>&) mutable { timer.cancel(); });
    return out;
}

}  // namespace base::runtime
