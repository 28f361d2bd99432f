/*
 * Keeps a count and a maximum under one mutex and redraws a single terminal line from them. The
 * constructor draws the first state; later changes call paint, which skips the drawing when the
 * last one is too recent, and close forces a final drawing and ends the line. Output goes through
 * writeProgressLine, so that notes written meanwhile know of the open line. Counting goes on when
 * drawing is disabled, so the counts can still be queried.
 */
#include "base/console/ProgressBar.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>

#include "base/console/Padding.h"
#include "base/console/ProgressLines.h"
#include "base/console/Terminal.h"
#include "base/runtime/Locked.h"

namespace base::console {

std::shared_ptr<ProgressBar> ProgressBar::newProgressBar(std::string taskName, std::int64_t total, std::string unitName,
                                                         std::int64_t unitSize) {
    Options options;
    options.out = &std::cerr;
    options.enabled = isStderrTerminal();
    options.showRate = true;
    return std::make_shared<ProgressBar>(std::move(taskName), total, std::move(unitName), unitSize, std::move(options));
}

std::shared_ptr<ProgressBar> ProgressBar::newProgressBar(std::int64_t total) {
    Options options;
    options.out = &std::cerr;
    options.enabled = isStderrTerminal();
    return std::make_shared<ProgressBar>("", total, "", 1, std::move(options));
}

ProgressBar::ProgressBar(std::string taskName, std::int64_t total, std::string unitName, std::int64_t unitSize,
                         Options options)
    : taskName_(std::move(taskName)),
      unitName_(std::move(unitName)),
      unitSize_(unitSize > 0 ? unitSize : 1),
      max_(std::max<std::int64_t>(total, 0)),
      options_(std::move(options)) {
    // Must be settled before start_ is taken, and paint calls the clock without checking it again.
    if (!options_.clock) options_.clock = [] { return std::chrono::steady_clock::now(); };
    // From here on `enabled` alone guards every use of the stream pointer.
    if (options_.out == nullptr) options_.enabled = false;
    start_ = options_.clock();
    std::lock_guard lock(mutex_);
    paint(true);
}

// Ends the line even when the owner never called close; after an earlier close this does nothing.
ProgressBar::~ProgressBar() {
    close();
}

void ProgressBar::stepBy(std::int64_t n) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    current_ += n;
    if (current_ < 0) current_ = 0;
    // Keeps current_ from passing max_, so a total that was too low grows with the count: 12 steps
    // on a total of 10 show 12/12.
    if (current_ > max_) max_ = current_;
    paint(false);
}

void ProgressBar::maxHint(std::int64_t max) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // Holds the same rule from the other side: a maximum below the count is raised to it.
    max_ = std::max<std::int64_t>(max, current_);
    paint(false);
}

void ProgressBar::close() {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // Forced, because the last steps may have fallen within the interval and not been drawn yet.
    paint(true);
    closed_ = true;
    if (options_.enabled) writeProgressLine(*options_.out, "", true);
}

std::int64_t ProgressBar::current() const {
    return runtime::lockedCopy(mutex_, current_);
}

std::int64_t ProgressBar::max() const {
    return runtime::lockedCopy(mutex_, max_);
}

namespace {

// "m:ss", or "h:mm:ss" from an hour on.
std::string clockText(std::chrono::seconds taken) {
    const auto total = std::max<std::int64_t>(taken.count(), 0);
    // 3725 seconds split into 1, 2 and 5 and give "1:02:05"; 65 seconds give "1:05".
    const auto hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    const auto twoDigits = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return (hours > 0 ? std::to_string(hours) + ":" + twoDigits(minutes) : std::to_string(minutes)) + ":" +
           twoDigits(seconds);
}

}  // namespace

std::string ProgressBar::render(std::chrono::steady_clock::time_point now) const {
    // A maximum of zero counts as finished, which shows 100 percent and a full bar and avoids a
    // division by zero.
    auto percent = max_ > 0 ? std::min<std::int64_t>(current_ * 100 / max_, 100) : 100;
    // Whole cells, rounded down: 50 of 200 at width 30 gives 50 * 30 / 200 = 7 cells of '=',
    // followed by '>' and 22 blanks.
    auto filled = static_cast<std::size_t>(max_ > 0 ? std::min(current_, max_) *
                                                          static_cast<std::int64_t>(options_.barWidth) / max_
                                                    : static_cast<std::int64_t>(options_.barWidth));
    std::string bar(filled, '=');
    if (filled < options_.barWidth) {
        bar += '>';
        bar.append(options_.barWidth - filled - 1, ' ');
    }
    std::string line;
    if (!taskName_.empty()) line += taskName_ + ' ';
    line += padLeft(std::to_string(percent), 3) + "% [" + bar + "] ";
    line += std::to_string(current_ / unitSize_) + '/' + std::to_string(max_ / unitSize_);
    if (!unitName_.empty()) line += ' ' + unitName_;
    if (options_.showRate) {
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
        // Tenths of a unit a second.
        const std::int64_t tenths =
            taken.count() > 0
                ? static_cast<std::int64_t>(static_cast<double>(current_) * 10000.0 / static_cast<double>(unitSize_) /
                                            static_cast<double>(taken.count()))
                : 0;
        // A count of 5000000 with unit size 1000000 after 2000 ms gives 25 tenths, shown as "2.5".
        // Integer tenths cut the rate off instead of rounding it.
        line += ", " + std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10) + ' ' +
                (unitName_.empty() ? std::string("items") : unitName_) + "/s, " +
                clockText(std::chrono::duration_cast<std::chrono::seconds>(taken));
    }
    return line;
}

void ProgressBar::paint(bool force) {
    if (!options_.enabled) return;
    auto now = options_.clock();
    if (!force && painted_ && now - lastPaint_ < options_.interval) return;
    auto line = render(now);
    auto length = codePointLength(line);
    std::string text = "\r" + line;
    // The carriage return does not erase the old line, so blanks cover what a shorter one would
    // leave: 40 characters after 43 get 3 blanks.
    if (length < lastLength_) text.append(lastLength_ - length, ' ');
    writeProgressLine(*options_.out, text, false);
    lastLength_ = length;
    lastPaint_ = now;
    painted_ = true;
}

}  // namespace base::console
