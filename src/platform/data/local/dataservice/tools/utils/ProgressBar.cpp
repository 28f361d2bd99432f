/*
 * Shows the progress of work as a single terminal line that is redrawn in place. The first use of
 * a bar starts its clock and, if drawing is enabled, a background thread that redraws at
 * intervals; callers then only change the counters. One mutex guards the counters and flags shared
 * with that thread. Closing draws the final line and ends the thread.
 */
#include "platform/data/local/dataservice/tools/utils/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "base/console/Padding.h"
#include "base/console/ProgressLines.h"
#include "base/console/Terminal.h"
#include "platform/data/local/dataservice/tools/utils/ConsoleUtils.h"

namespace ostrel::platform::data::local::dataservice::tools::utils {

namespace {

// Cuts to whole seconds and shows a negative duration as zero; 3725000 ms gives 1:02:05.
std::string clockText(std::chrono::milliseconds duration) {
    auto seconds = std::max<std::int64_t>(duration.count() / 1000, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

// A negative max means an unknown total. For name "copy", 25 of 100 after 10 seconds and limit 78,
// head and tail take 11 and 29 columns, which leaves 38 for the bar: 9 '=', one '>' and 28 spaces.
// A max of 0 counts as complete, with 100% and a full bar.
std::string ProgressLine::render(std::size_t limit) const {
    bool total = max >= 0;
    std::string percent =
        !total ? "?" : std::to_string(max > 0 ? std::min<std::int64_t>(current * 100 / max, 100) : 100);
    std::string head = name.empty() ? "" : name + ' ';
    head += base::console::padLeft(percent, 3) + "% [";
    std::string tail = "] " + std::to_string(current) + '/' + (total ? std::to_string(max) : std::string("?"));
    std::string remaining = "?";
    // Assumes the pace so far continues: 25 of 100 in 10 seconds leaves 30. Before the first step
    // there is no pace, and the division would be by zero, so "?" stays.
    if (total && current > 0 && max >= current) {
        remaining = clockText(std::chrono::milliseconds(elapsed.count() * (max - current) / current));
    }
    tail += " (" + clockText(elapsed) + " / " + remaining + ") ";

    auto used = base::console::codePointLength(head) + base::console::codePointLength(tail);
    // The comparison keeps the unsigned subtraction from wrapping when the name and counters alone
    // exceed the limit; the line is then cut below.
    std::size_t width = used < limit ? limit - used : 0;
    std::string bar;
    if (width > 0) {
        auto done = total && max > 0
                        ? static_cast<std::size_t>(std::min(current, max) * static_cast<std::int64_t>(width) / max)
                    : total ? width
                            : 0;
        bar.assign(done, '=');
        if (done < width) {
            bar += '>';
            bar.append(width - done - 1, ' ');
        }
    }
    auto line = head + bar + tail;
    if (base::console::codePointLength(line) > limit) line = base::console::firstCodePoints(line, limit);
    return line;
}

DefaultProgressBar::Options DefaultProgressBar::terminalOptions() {
    Options options;
    options.out = &std::cerr;
    options.enabled = base::console::isStderrTerminal();
    options.columns = terminalColumns();
    return options;
}

DefaultProgressBar::DefaultProgressBar(std::string name, std::optional<std::int64_t> max, Options options)
    : options_(options), limit_(progressLineLimit(options.columns)), name_(std::move(name)), max_(max.value_or(-1)) {
    // draw uses the stream without a null check, so a missing one must turn drawing off here.
    if (options_.out == nullptr) options_.enabled = false;
}

DefaultProgressBar::DefaultProgressBar(std::string name, std::optional<std::int64_t> max)
    : DefaultProgressBar(std::move(name), max, terminalOptions()) {}

DefaultProgressBar::~DefaultProgressBar() {
    close();
}

// Locks mutex_ itself, so the public methods call it before they take the lock; the other order
// would deadlock.
void DefaultProgressBar::buildOnce() {
    std::call_once(built_, [this] {
        std::lock_guard lock(mutex_);
        // Set even when drawing is off, because currentLine measures from it.
        start_ = std::chrono::steady_clock::now();
        // A closed bar draws nothing more.
        if (!options_.enabled || closed_) return;
        draw(false);
        redraw_ = std::thread([this] { redrawLoop(); });
    });
}

void DefaultProgressBar::redrawLoop() {
    std::unique_lock lock(mutex_);
    while (!closed_) {
        // Waiting releases the mutex, so steps can be counted meanwhile. closed_ is checked again
        // afterwards because close has already drawn the final line by then.
        wake_.wait_for(lock, options_.interval);
        if (!closed_) draw(false);
    }
}

// Callers hold mutex_, which keeps the counters consistent and the lines whole.
void DefaultProgressBar::draw(bool final) {
    if (!options_.enabled) return;
    try {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        base::console::writeProgressLine(*options_.out,
                                         "\r" + ProgressLine{name_, current_, max_, elapsed}.render(limit_), final);
    } catch (...) {
        // Drawing never stops the work it shows.
    }
    drawn_ = true;
}

void DefaultProgressBar::close() {
    std::thread redraw;
    {
        std::unique_lock lock(mutex_);
        if (closed_) return;
        closed_ = true;
        // A bar never used draws nothing, not even on close.
        if (drawn_ || redraw_.joinable()) draw(true);
        // The thread is moved out under the lock but joined after it is released: the loop needs
        // the mutex to see closed_, so joining while holding it would never end. Later calls
        // return early.
        redraw = std::move(redraw_);
    }
    wake_.notify_all();
    if (redraw.joinable()) redraw.join();
}

std::int64_t DefaultProgressBar::getCurrent() {
    buildOnce();
    std::lock_guard lock(mutex_);
    return current_;
}

void DefaultProgressBar::maxHint(std::int64_t max) {
    buildOnce();
    std::lock_guard lock(mutex_);
    max_ = max < 0 ? -1 : max;
}

void DefaultProgressBar::step() {
    buildOnce();
    std::lock_guard lock(mutex_);
    ++current_;
    // A known total grows with the count, so step 11 of 10 shows 11/11; an unknown one stays
    // unknown.
    if (max_ >= 0 && current_ > max_) max_ = current_;
}

std::string DefaultProgressBar::currentLine() {
    buildOnce();
    std::lock_guard lock(mutex_);
    return ProgressLine{
        name_, current_, max_,
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)}
        .render(limit_);
}

std::shared_ptr<DefaultProgressBarFactory> DefaultProgressBarFactory::instance() {
    static const auto shared = std::make_shared<DefaultProgressBarFactory>();
    return shared;
}

std::unique_ptr<ProgressBar> DefaultProgressBarFactory::newProgressBar(const std::string& name,
                                                                       std::optional<std::int64_t> max) const {
    return std::make_unique<DefaultProgressBar>(name, max);
}

std::shared_ptr<QuietProgressBarFactory> QuietProgressBarFactory::instance() {
    static const auto shared = std::make_shared<QuietProgressBarFactory>();
    return shared;
}

std::unique_ptr<ProgressBar> QuietProgressBarFactory::newProgressBar(const std::string&,
                                                                     std::optional<std::int64_t>) const {
    return std::make_unique<QuietProgressBar>();
}

// Both factories are shared instances, while each newProgressBar call makes a separate bar owned
// by the caller.
std::shared_ptr<ProgressBarFactory> progressBarFactoryFor(bool quiet) {
    if (quiet) return QuietProgressBarFactory::instance();
    return DefaultProgressBarFactory::instance();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
