// The shared wait in whole seconds on an injected clock that records the sleeps.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/cli/util/Wait.h"
#include "support/SleepRecordingClock.h"

namespace {

using namespace std::chrono_literals;
using ostrel::platform::cli::Wait;

TEST(Wait, SleepsTheGivenSecondsOnTheClockAndNothingForZeroOrLess) {
    qev::test::SleepRecordingClock clock;
    for (const std::int64_t seconds : {10, 0, -3, 5, 1}) Wait::sleep(clock, seconds);
    EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::milliseconds>{10s, 5s, 1s}));
}

}  // namespace
