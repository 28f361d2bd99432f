/*
 * Checks the progress line as plain text first, then the bars that draw it. The line tests need no
 * stream, so widths and contents can be compared directly. The drawing bars write to a stream
 * given through drawingTo and redraw from a thread of their own, so the tests that read a string
 * stream close or destroy the bar first. The rest covers the quiet bar, which only counts, and the
 * choice between the two factories.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "base/LineSeparator.h"
#include "base/console/Padding.h"
#include "base/console/ProgressLines.h"
#include "platform/data/local/dataservice/tools/utils/ConsoleUtils.h"
#include "platform/data/local/dataservice/tools/utils/ProgressBar.h"
#include "support/Polling.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {
namespace {

using namespace std::chrono_literals;

TEST(ProgressLineLimitTest, ClampsTheTerminalWidth) {
    struct Case {
        std::size_t columns;
        std::size_t limit;
    };
    // The limit is the width less 2, held between 78 and 198: 120 gives 118, 60 gives 78 rather
    // than 58, and 250 gives 198. A width of 0 gets the lower bound as well.
    for (const auto& c : std::vector<Case>{{0, 78}, {60, 78}, {80, 78}, {120, 118}, {200, 198}, {250, 198}}) {
        EXPECT_EQ(progressLineLimit(c.columns), c.limit) << c.columns;
    }
}

TEST(ProgressLineTest, ShowsNamePercentBarCountAndTimes) {
    // Five of ten steps took 10 s, so the remaining five are estimated at another 10 s; that is
    // why both times read 0:00:10.
    const ProgressLine line{"Copying", 5, 10, 10s};
    const auto text = line.render(78);
    EXPECT_EQ(base::console::codePointLength(text), 78u) << text;
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(text.rfind("Copying  50% [", 0), 0u) << text;
    EXPECT_NE(text.find("] 5/10 (0:00:10 / 0:00:10) "), std::string::npos) << text;
    EXPECT_NE(text.find("=>"), std::string::npos) << text;
}

// A total of -1 means unknown, and then the percentage, the total and the remaining time each show
// a question mark.
TEST(ProgressLineTest, UnknownTotalShowsQuestionMarks) {
    const auto text = ProgressLine{"Bundles", 3, -1, 0ms}.render(78);
    EXPECT_NE(text.find("] 3/? (0:00:00 / ?) "), std::string::npos) << text;
    EXPECT_NE(text.find("  ?% ["), std::string::npos) << text;
}

TEST(ProgressLineTest, StaysWithinEveryLimit) {
    const std::string longName(300, 'n');
    for (std::size_t limit : {78u, 118u, 198u}) {
        // The extremes: a total of 0, which must not be divided by; a finished bar; a name longer
        // than any limit; an estimate of 999999999 s left; and an empty name with an unknown
        // total.
        for (const auto& line : {ProgressLine{"a", 0, 0, 0ms}, ProgressLine{"b", 7, 7, 3723s},
                                 ProgressLine{longName, 1, 1000000000, 1s}, ProgressLine{"", 9, -1, 0ms}}) {
            EXPECT_LE(base::console::codePointLength(line.render(limit)), limit) << line.name;
        }
    }
    // 3723 s is 1 hour, 2 minutes and 3 seconds (3600 + 120 + 3).
    EXPECT_NE((ProgressLine{"b", 7, 7, 3723s}.render(78).find("1:02:03")), std::string::npos);
}

// The options hold a pointer to the stream, so the stream has to outlive the bar; the tests
// declare it first, which destroys it last. Drawing is switched on explicitly, and the 10 ms
// interval keeps the wait for redraws short.
DefaultProgressBar::Options drawingTo(std::ostream& out, std::size_t columns = 80) {
    DefaultProgressBar::Options options;
    options.out = &out;
    options.enabled = true;
    options.columns = columns;
    options.interval = 10ms;
    return options;
}

TEST(DefaultProgressBarTest, DrawsNothingBeforeItsFirstUse) {
    std::ostringstream out;
    { DefaultProgressBar bar("idle", 10, drawingTo(out)); }
    // The bar is already destroyed here, so neither its constructor nor its destructor wrote
    // anything.
    EXPECT_EQ(out.str(), "");
}

TEST(DefaultProgressBarTest, CountsAndTheTotalFollowsTheCount) {
    std::ostringstream out;
    DefaultProgressBar bar("copy", 2, drawingTo(out));
    bar.step();
    bar.step();
    // The third step passes the total of 2, and the total moves up with it, so the line reads 3/3
    // and not 3/2.
    bar.step();
    EXPECT_EQ(bar.getCurrent(), 3);
    EXPECT_NE(bar.currentLine().find("3/3"), std::string::npos);
    bar.maxHint(10);
    EXPECT_NE(bar.currentLine().find("3/10"), std::string::npos);
    // A negative hint makes the total unknown again.
    bar.maxHint(-1);
    EXPECT_NE(bar.currentLine().find("3/?"), std::string::npos);
    // Setting the total to the count makes the last drawn line read 3/3, which the check on the
    // stream's text looks for.
    bar.maxHint(bar.getCurrent());
    bar.close();
    const auto text = out.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '\r');
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.rfind("3/3"), std::string::npos);
    // Every redraw starts with a carriage return and fits the limit of an 80-column terminal.
    std::size_t begin = 0;
    while ((begin = text.find('\r', begin)) != std::string::npos) {
        // The search starts one past the carriage return, or it would find the same one again and
        // the loop would never advance. The newline at the end of the text, checked above,
        // guarantees that an end is found.
        auto end = text.find_first_of("\r\n", begin + 1);
        EXPECT_LE(end - begin - 1, 78u);
        begin = end;
    }
}

// A note written while the bar's line is open starts a line of its own.
TEST(DefaultProgressBarTest, ANoteBesideTheBarStartsALineOfItsOwn) {
    std::ostringstream out;
    DefaultProgressBar bar("copy", 2, drawingTo(out));
    bar.step();
    base::console::writeOwnLine(out, "Waiting for c.db");
    bar.close();
    const std::string text = out.str();
    // The leading separator is the one that ends the bar's open line before the note.
    const std::string note = std::string(base::LINE_SEPARATOR) + "Waiting for c.db" + base::LINE_SEPARATOR;
    const auto at = text.find(note);
    ASSERT_NE(at, std::string::npos) << text;
    ASSERT_GT(at, 0u);
    // Any character but a newline here shows that the separator closed a line in progress and did
    // not add a blank one.
    EXPECT_NE(text[at - 1], '\n') << text;
    // The first occurrence of the word is the one right after the separator, so no copy was
    // written earlier.
    EXPECT_EQ(text.find("Waiting"), at + std::string(base::LINE_SEPARATOR).size()) << text;
}

TEST(DefaultProgressBarTest, WithoutATotalShowsAQuestionMarkUntilAHint) {
    std::ostringstream out;
    DefaultProgressBar bar("unknown", std::nullopt, drawingTo(out, 250));
    bar.step();
    EXPECT_NE(bar.currentLine().find("1/?"), std::string::npos);
    bar.maxHint(4);
    EXPECT_NE(bar.currentLine().find("1/4"), std::string::npos);
    // size() counts bytes, which are never fewer than the code points, so this bound is at least
    // as strict as the limit of 198 for 250 columns.
    EXPECT_LE(bar.currentLine().size(), 198u);
    bar.close();
    bar.close();  // a second close changes nothing
    EXPECT_EQ(out.str().back(), '\n');
}

// Counts the carriage returns written to it; safe to read while the bar's thread writes.
class RedrawCounter : public std::streambuf {
public:
    int redraws() const { return redraws_.load(); }

protected:
    // No put area is set, so every character written arrives here one at a time. Returning it, and
    // not eof, reports the write as done.
    int_type overflow(int_type c) override {
        if (c == '\r') redraws_.fetch_add(1);
        return c;
    }

private:
    // Atomic because the bar's thread adds to it while the test's thread polls it.
    std::atomic<int> redraws_{0};
};

TEST(DefaultProgressBarTest, RedrawsFromItsOwnThread) {
    RedrawCounter counter;
    std::ostream out(&counter);
    DefaultProgressBar bar("waiting", 1, drawingTo(out));
    bar.getCurrent();  // first use: drawn once
    // Nothing calls the bar now; its thread redraws. Bounded wait, no timing asserted.
    support::pollUntil([&] { return counter.redraws() >= 3; }, support::BackgroundWorkLimit, 5ms);
    // The wait can also end by running out of time, so the count is checked again. The first use
    // accounts for one drawing; the others must come from the thread.
    EXPECT_GE(counter.redraws(), 3);
    bar.close();
}

TEST(DefaultProgressBarTest, UseAfterCloseDrawsNothing) {
    std::ostringstream out;
    // Held by pointer so that the test can destroy the bar before it reads the stream, which
    // covers output from the destructor as well.
    auto bar = std::make_unique<DefaultProgressBar>("closed", 2, drawingTo(out));
    bar->close();
    bar->step();
    bar.reset();
    EXPECT_EQ(out.str(), "");
}

TEST(DefaultProgressBarTest, DisabledDrawingOnlyCounts) {
    std::ostringstream out;
    auto options = drawingTo(out);
    options.enabled = false;
    DefaultProgressBar bar("off", 3, options);
    bar.step();
    bar.close();
    EXPECT_EQ(bar.getCurrent(), 1);
    EXPECT_EQ(out.str(), "");
}

TEST(DefaultProgressBarTest, ConcurrentStepsAreAllCounted) {
    std::ostringstream out;
    DefaultProgressBar bar("many", std::nullopt, drawingTo(out));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&bar] {
            for (int i = 0; i < 250; ++i) bar.step();
        });
    }
    for (auto& thread : threads) thread.join();
    // 4 threads times 250 steps; a lost update would leave fewer than 1000.
    EXPECT_EQ(bar.getCurrent(), 1000);
    bar.close();
}

TEST(QuietProgressBarTest, ConcurrentStepsAreAllCounted) {
    QuietProgressBar bar;
    std::vector<std::thread> threads;
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&bar] {
            for (int i = 0; i < 100; ++i) bar.step();
        });
    }
    for (auto& thread : threads) thread.join();
    // Neither a hint far below the count nor closing may change what has been counted.
    bar.maxHint(5);
    bar.close();
    EXPECT_EQ(bar.getCurrent(), 1000);
}

// The factory is one shared object but its bars are not: a step on the first bar leaves the second
// at 0.
TEST(ProgressBarFactoryTest, QuietFactoryGivesANewBarAtZeroEachCall) {
    const auto factory = progressBarFactoryFor(true);
    EXPECT_EQ(factory, QuietProgressBarFactory::instance());
    auto first = factory->newProgressBar("a", 10);
    first->step();
    auto second = factory->newProgressBar("b", std::nullopt);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->getCurrent(), 1);
    EXPECT_EQ(second->getCurrent(), 0);
    EXPECT_NE(dynamic_cast<QuietProgressBar*>(second.get()), nullptr);
}

TEST(ProgressBarFactoryTest, DefaultFactoryGivesDefaultBars) {
    const auto factory = progressBarFactoryFor(false);
    EXPECT_EQ(factory, DefaultProgressBarFactory::instance());
    auto bar = factory->newProgressBar("x", 1);
    EXPECT_NE(dynamic_cast<DefaultProgressBar*>(bar.get()), nullptr);
    bar->close();
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::utils
