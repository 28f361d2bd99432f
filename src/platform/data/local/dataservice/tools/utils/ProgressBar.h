#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ostrel::platform::data::local::dataservice::tools::utils {

// A progress bar of the copy tool, one per named piece of work. All operations may be called from any thread.
// Use: step() once per item; at the end maxHint(getCurrent()) then close(); on failure close() only. A bar is not
// used after close().
class ProgressBar {
public:
    virtual ~ProgressBar() = default;

    virtual void close() = 0;
    virtual std::int64_t getCurrent() = 0;
    // The expected total; a negative value takes the total away.
    virtual void maxHint(std::int64_t max) = 0;
    // One more item; the total follows the count when the count goes beyond it.
    virtual void step() = 0;
};

// Counts only: prints nothing.
class QuietProgressBar : public ProgressBar {
public:
    void close() override {}
    std::int64_t getCurrent() override { return count_.load(); }
    void maxHint(std::int64_t) override {}
    void step() override { count_.fetch_add(1); }

private:
    std::atomic<std::int64_t> count_{0};
};

// The state of a drawn bar and its one-line rendering within a length limit: task name, percentage, the bar
// ("[", "=" done, ">" head, blanks), count "/" total ("?" without a total), " (" elapsed " / " remaining ") ".
struct ProgressLine {
    std::string name;
    std::int64_t current = 0;
    std::int64_t max = -1;  // below 0: no total
    std::chrono::milliseconds elapsed{0};

    std::string render(std::size_t limit) const;
};

// Draws on a terminal: built on first use (nothing is drawn before), then redraws from a thread of its own every
// `interval` (at most that often however often step() is called), each redraw a carriage return and the line;
// close() stops the thread, draws the final state and ends the line. Where drawing is off (the default factory turns
// it off unless standard error is a terminal), it only counts.
class DefaultProgressBar : public ProgressBar {
public:
    struct Options {
        std::ostream* out = nullptr;  // nothing is drawn when null or not enabled
        bool enabled = false;
        std::size_t columns = 80;  // terminal width; the line limit is progressLineLimit(columns)
        std::chrono::milliseconds interval{250};
    };

    // On standard error when it is a terminal, with the terminal's width.
    static Options terminalOptions();

    DefaultProgressBar(std::string name, std::optional<std::int64_t> max, Options options);
    DefaultProgressBar(std::string name, std::optional<std::int64_t> max);
    ~DefaultProgressBar() override;

    DefaultProgressBar(const DefaultProgressBar&) = delete;
    DefaultProgressBar& operator=(const DefaultProgressBar&) = delete;

    void close() override;
    std::int64_t getCurrent() override;
    void maxHint(std::int64_t max) override;
    void step() override;

    // The line the bar would draw now (for tests and the redraw).
    std::string currentLine();

private:
    void buildOnce();            // once per bar
    void draw(bool final);       // mutex_ held
    void redrawLoop();

    Options options_;
    std::size_t limit_;
    std::once_flag built_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    std::int64_t current_ = 0;
    std::int64_t max_ = -1;
    std::chrono::steady_clock::time_point start_{};
    bool closed_ = false;
    bool drawn_ = false;
    std::thread redraw_;
};

// Makes the bars of one copy command. The caller owns and closes each bar.
class ProgressBarFactory {
public:
    virtual ~ProgressBarFactory() = default;
    virtual std::unique_ptr<ProgressBar> newProgressBar(const std::string& name,
                                                        std::optional<std::int64_t> max) const = 0;
};

// DefaultProgressBar with DefaultProgressBar::terminalOptions().
class DefaultProgressBarFactory : public ProgressBarFactory {
public:
    static std::shared_ptr<DefaultProgressBarFactory> instance();
    std::unique_ptr<ProgressBar> newProgressBar(const std::string& name,
                                                std::optional<std::int64_t> max) const override;
};

// A new QuietProgressBar at 0 each call; name and total are ignored.
class QuietProgressBarFactory : public ProgressBarFactory {
public:
    static std::shared_ptr<QuietProgressBarFactory> instance();
    std::unique_ptr<ProgressBar> newProgressBar(const std::string& name,
                                                std::optional<std::int64_t> max) const override;
};

// The bar factory of a copy command: the quiet one when quiet, else the default one.
std::shared_ptr<ProgressBarFactory> progressBarFactoryFor(bool quiet);

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
