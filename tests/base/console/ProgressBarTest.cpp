/*
 * Compares the exact characters a ProgressBar paints, including the \r that starts each repaint.
 * Output goes to a string stream and time comes from a clock the test moves by hand, so painting
 * depends on no real waiting. Tests clear the stream between steps to see only what the latest
 * call wrote.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/LineSeparator.h"
#include "base/console/ProgressBar.h"
#include "base/console/ProgressLines.h"

using base::console::ProgressBar;
using namespace std::chrono_literals;

namespace {

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    ProgressBar::Clock clock() {
        // The function refers to this object, so the FakeClock must outlive the bar and stay where
        // it is. The tests declare it before the bar, which is therefore destroyed first.
        return [this] { return now; };
    }
};

// The options keep a pointer to the stream, so it too must outlive the bar.
ProgressBar::Options drawInto(std::ostringstream& out, FakeClock& clock) {
    ProgressBar::Options options;
    options.out = &out;
    options.enabled = true;
    options.clock = clock.clock();
    options.barWidth = 10;
    return options;
}

}  // namespace

TEST(ProgressBar, DrawsCountsInUnitsAndEndsTheLineOnClose) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar("Download", 4096, "KB", 1024, drawInto(out, clock));
    // The constructor paints at once. Counts are divided by the unit size: 4096 / 1024 gives 4 KB.
    EXPECT_EQ(out.str(), "\rDownload   0% [>         ] 0/4 KB");
    out.str("");
    // Without this the next step would fall in the same instant as the first paint and draw
    // nothing.
    clock.now += 1s;
    bar.stepBy(2048);
    EXPECT_EQ(out.str(), "\rDownload  50% [=====>    ] 2/4 KB");
    out.str("");
    // close paints although the clock has not moved, so the last state is shown, and then ends the
    // line. A second close writes nothing.
    bar.close();
    EXPECT_EQ(out.str(), "\rDownload  50% [=====>    ] 2/4 KB\n");
    out.str("");
    bar.step();
    bar.close();
    EXPECT_EQ(out.str(), "");
}

TEST(ProgressBar, ShowsTheRateAndTheTimeTakenWhenAsked) {
    std::ostringstream out;
    FakeClock clock;
    auto options = drawInto(out, clock);
    options.showRate = true;
    ProgressBar bar("Uploading p", 100 * 1024 * 1024, "MiB", 1024 * 1024, options);
    EXPECT_EQ(out.str(), "\rUploading p   0% [>         ] 0/100 MiB, 0.0 MiB/s, 0:00");
    out.str("");
    clock.now += 4s;
    bar.stepBy(10 * 1024 * 1024);
    // 10 MiB in 4 s gives 2.5 MiB/s. At 10% one of the ten cells is filled and the arrow head
    // takes the next; at 100% there is no head.
    EXPECT_EQ(out.str(), "\rUploading p  10% [=>        ] 10/100 MiB, 2.5 MiB/s, 0:04");
    out.str("");
    clock.now += 3600s;
    bar.stepBy(90 * 1024 * 1024);
    // 100 MiB over 3604 s is about 0.03 MiB/s, which prints as 0.0. From one hour on, the time
    // gains an hours field.
    EXPECT_EQ(out.str(), "\rUploading p 100% [==========] 100/100 MiB, 0.0 MiB/s, 1:00:04");
}

TEST(ProgressBar, RepaintsAtMostOncePerInterval) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar("", 10, "", 1, drawInto(out, clock));
    out.str("");
    bar.step();
    bar.step();
    EXPECT_EQ(out.str(), "");  // same instant as the first paint
    clock.now += 50ms;
    bar.step();
    EXPECT_EQ(out.str(), "");
    // 50 ms after the last paint was too soon, 110 ms is enough. The three steps that drew nothing
    // were still counted, so this paint shows 4.
    clock.now += 60ms;
    bar.step();
    EXPECT_EQ(out.str(), "\r 40% [====>     ] 4/10");
    EXPECT_EQ(bar.current(), 4);
}

TEST(ProgressBar, MaximumGrowsWithTheCountAndFollowsHints) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar("", 2, "", 1, drawInto(out, clock));
    bar.stepBy(5);
    EXPECT_EQ(bar.max(), 5);
    // A hint below the current count cannot pull the maximum under it, so it stays at 5.
    bar.maxHint(3);
    EXPECT_EQ(bar.max(), 5);
    bar.maxHint(20);
    EXPECT_EQ(bar.max(), 20);
    out.str("");
    bar.close();
    // 25% of ten cells is 2.5, cut down to two before the head.
    EXPECT_EQ(out.str(), "\r 25% [==>       ] 5/20\n");
}

TEST(ProgressBar, ShorterLineClearsTheLongerOne) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar("", 5, "", 1, drawInto(out, clock));
    clock.now += 1s;
    bar.maxHint(100000);
    clock.now += 1s;
    bar.maxHint(5);
    auto text = out.str();
    // 0/5 is five characters shorter than 0/100000, so five blanks overwrite what is left of the
    // longer line.
    EXPECT_EQ(text.substr(text.rfind('\r')), "\r  0% [>         ] 0/5     ");
}

// A note written while the bar's line is open starts a line of its own; the bar draws again below it.
TEST(ProgressBar, ANoteBesideTheBarStartsALineOfItsOwn) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar("", 1, "", 1, drawInto(out, clock));
    base::console::writeOwnLine(out, "Waiting for c.db");
    base::console::writeOwnLine(out, "and again");
    clock.now += 1s;
    bar.step();
    bar.close();
    const std::string sep = base::LINE_SEPARATOR;
    // Only the first note has to end the bar's line; the second follows directly, with no empty
    // line between. Notes end with LINE_SEPARATOR but the bar with a plain \n, so the two are kept
    // apart here.
    EXPECT_EQ(out.str(), "\r  0% [>         ] 0/1" + sep + "Waiting for c.db" + sep + "and again" + sep +
                             "\r100% [==========] 1/1\r100% [==========] 1/1\n");
    // After the bar's line has ended, a note needs no line of its own first.
    out.str("");
    base::console::writeOwnLine(out, "done");
    EXPECT_EQ(out.str(), "done" + sep);
}

TEST(ProgressBar, DisabledDrawsNothingButCounts) {
    std::ostringstream out;
    ProgressBar::Options options;
    options.out = &out;
    // enabled is left at its default, which draws nothing.
    ProgressBar bar("x", 10, "", 1, options);
    bar.stepBy(3);
    bar.close();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(bar.current(), 3);
}

TEST(ProgressBar, CountsFromSeveralThreads) {
    std::ostringstream out;
    FakeClock clock;
    ProgressBar bar("", 4000, "", 1, drawInto(out, clock));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // The clock stands still while the threads run, since FakeClock has no locking of its
            // own. A lost update in step would leave the count below 4000.
            for (int i = 0; i < 1000; ++i) bar.step();
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(bar.current(), 4000);
    EXPECT_EQ(bar.max(), 4000);
}
