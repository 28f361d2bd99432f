#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ostrel::platform::data::client::testing {

// A logger whose lines ("LEVEL message") are kept for the test; safe to read while other threads log.
class SafeLogCapture {
public:
    SafeLogCapture() : sink_(std::make_shared<Sink>()) {
        sink_->set_pattern("%l %v");
        logger = std::make_shared<spdlog::logger>("capture", sink_);
        logger->set_level(spdlog::level::debug);
    }
    std::string text() const { return sink_->text(); }
    bool has(const std::string& part) const { return text().find(part) != std::string::npos; }
    // Waits in real time (other threads log) until a line holds the part; false when the limit passes first.
    bool waitFor(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(60)) const {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!has(part)) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<spdlog::logger> logger;

private:
    class Sink final : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::string text() {
            std::lock_guard lock(this->mutex_);
            return out_;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override {
            spdlog::memory_buf_t formatted;
            this->formatter_->format(msg, formatted);
            out_.append(formatted.data(), formatted.size());
        }
        void flush_() override {}

    private:
        std::string out_;
    };
    std::shared_ptr<Sink> sink_;
};

}  // namespace ostrel::platform::data::client::testing
