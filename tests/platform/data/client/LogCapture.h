/*
 * Collects what a logger writes in a string, so that a test can search it.
 */
#pragma once

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

namespace ostrel::platform::data::client::testing {

// A logger whose lines ("LEVEL message") are kept for the test to read.
struct LogCapture {
    // Declared before the logger so that it is destroyed after it: the sink writes to this stream
    // by reference.
    std::ostringstream out;
    std::shared_ptr<spdlog::logger> logger;

    LogCapture() {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
        sink->set_pattern("%l %v");
        logger = std::make_shared<spdlog::logger>("capture", sink);
        // The default level is info, which would drop debug lines.
        logger->set_level(spdlog::level::debug);
        logger->flush_on(spdlog::level::debug);
    }
    std::string text() const { return out.str(); }
    bool has(const std::string& line) const { return out.str().find(line) != std::string::npos; }
};

}  // namespace ostrel::platform::data::client::testing
