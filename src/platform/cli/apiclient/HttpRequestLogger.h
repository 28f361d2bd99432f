#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "base/http/HttpClient.h"
#include "base/runtime/Clock.h"

namespace ostrel::platform::cli::apiclient {

// The request log of the REST clients: one line per call event, "[DEBUG] [yyyy-MM-dd HH:mm:ss:SSS] [Iface#op] ...",
// written to the sink with the platform's line end. HEADERS logs request and answer lines with their headers, FULL
// adds the bodies. Credentials headers are masked, secret fields of bodies are masked, and every known secret of the
// run is redacted from every line; a download's body is never logged.
class HttpRequestLogger {
public:
    enum class Level { NONE, HEADERS, FULL };
    using Sink = std::function<void(const std::string& line)>;

    HttpRequestLogger(Level level, Sink sink, const base::runtime::Clock& clock)
        : level_(level), sink_(std::move(sink)), clock_(clock) {}

    Level level() const { return level_; }
    bool enabled() const { return level_ != Level::NONE && static_cast<bool>(sink_); }

    // One line: "[DEBUG] [<time>] [<key up to its "(">] <text>".
    void log(const std::string& methodKey, const std::string& text) const;

    void logRequest(const std::string& methodKey, const base::http::Request& request,
                    const std::string& bodyText) const;
    void logResponse(const std::string& methodKey, const base::http::Response& response,
                     std::chrono::milliseconds elapsed, bool download) const;
    void logIoError(const std::string& methodKey, const std::exception& failure,
                    std::chrono::milliseconds elapsed) const;
    void logRetry(const std::string& methodKey) const;

private:
    std::string timeStamp() const;

    Level level_;
    Sink sink_;
    const base::runtime::Clock& clock_;
    mutable std::mutex mutex_;
};

}  // namespace ostrel::platform::cli::apiclient
