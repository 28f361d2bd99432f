#pragma once

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/TextCount.h"
#include "support/TextLogSink.h"

namespace ostrel::platform::data::client::testing {

// A logger whose lines ("LEVEL message") are kept for the test; safe to read while other threads log.
class SafeLogCapture {
public:
    SafeLogCapture() : sink_(std::make_shared<::support::TextLogSink>()) {
        sink_->set_pattern("%l %v");
        logger = std::make_shared<spdlog::logger>("capture", sink_);
        logger->set_level(spdlog::level::debug);
    }
    std::string text() const { return sink_->text(); }
    bool has(const std::string& part) const { return text().find(part) != std::string::npos; }
    std::size_t count(const std::string& part) const { return ::support::countOf(text(), part); }
    // Waits in real time (other threads log) until the part stands `times` times; false when the limit passes first.
    bool waitFor(const std::string& part, std::size_t times = 1,
                 std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
        auto until = std::chrono::steady_clock::now() + limit;
        while (count(part) < times) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<spdlog::logger> logger;

private:
    std::shared_ptr<::support::TextLogSink> sink_;
};

}  // namespace ostrel::platform::data::client::testing
