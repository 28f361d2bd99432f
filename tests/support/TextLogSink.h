#pragma once

#include <spdlog/sinks/base_sink.h>

#include <mutex>
#include <string>

namespace support {

// A log sink that keeps the formatted lines in memory; safe to read while other threads log.
class TextLogSink final : public spdlog::sinks::base_sink<std::mutex> {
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

}  // namespace support
