#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

namespace base::console {

// A one-line progress display. It draws on standard error only when that is a terminal, repaints at most every
// `interval` and may be advanced from several threads. Counts are shown divided by the unit size, with the unit name.
class ProgressBar {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Options {
        std::ostream* out = nullptr;  // where to draw; nothing is drawn when null or not enabled
        bool enabled = false;
        Clock clock;  // steady clock when empty
        std::chrono::milliseconds interval{100};
        std::size_t barWidth = 30;
        bool showRate = false;  // the rate in units a second and the time since the start after the counts
    };

    // On standard error when it is a terminal; counts in units of unitSize named unitName, with the rate and the
    // time taken.
    static std::shared_ptr<ProgressBar> newProgressBar(std::string taskName, std::int64_t total, std::string unitName,
                                                       std::int64_t unitSize);
    // An empty task name, plain counts.
    static std::shared_ptr<ProgressBar> newProgressBar(std::int64_t total);

    ProgressBar(std::string taskName, std::int64_t total, std::string unitName, std::int64_t unitSize, Options options);
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void step() { stepBy(1); }
    // Advances by n; the maximum grows to the current count when the count goes beyond it.
    void stepBy(std::int64_t n);
    // A new maximum (never below the current count).
    void maxHint(std::int64_t max);
    // Draws the final state and ends the line; later calls change nothing.
    void close();

    std::int64_t current() const;
    std::int64_t max() const;

private:
    // The line for the current state at `now` (lock held).
    std::string render(std::chrono::steady_clock::time_point now) const;
    void paint(bool force);  // lock held

    mutable std::mutex mutex_;
    std::string taskName_;
    std::string unitName_;
    std::int64_t unitSize_;
    std::int64_t current_ = 0;
    std::int64_t max_;
    Options options_;
    bool closed_ = false;
    bool painted_ = false;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point lastPaint_{};
    std::size_t lastLength_ = 0;
};

}  // namespace base::console
