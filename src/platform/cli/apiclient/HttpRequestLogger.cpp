/*
 * Turns the events of a REST call into log lines and hands them to a sink. The methods for
 * requests, answers and failures compose their texts and pass every line through log, which adds
 * the prefix, redacts and writes. The lock covers a single line, so the lines of concurrent calls
 * may interleave but their sink calls do not overlap.
 */
#include "platform/cli/apiclient/HttpRequestLogger.h"

#include <fmt/format.h>

#include <ctime>

#include "base/LineSeparator.h"
#include "base/log/Secrets.h"
#include "base/text/TypeName.h"
#include "base/text/Utf8.h"

namespace ostrel::platform::cli::apiclient {

std::string HttpRequestLogger::timeStamp() const {
    using namespace std::chrono;
    const auto now = clock_.wallNow();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder keeps the sign of the count, so a time before the epoch gives a negative
    // value; -1 becomes 999 when formatted below.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    {
        // std::localtime shares one buffer per process: read it under the logger's lock (the caller holds it).
        if (const std::tm* converted = std::localtime(&seconds)) local = *converted;
    }
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}:{:03}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis < 0 ? millis + 1000 : millis);
}

// The mutex is not recursive and is held during the sink call, so the sink must not log through
// the same logger.
void HttpRequestLogger::log(const std::string& methodKey, const std::string& text) const {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    // A key "Iface#op(Text)" gives the tag "Iface#op"; without a "(" find returns npos and the
    // whole key is kept.
    const std::string tag = methodKey.substr(0, methodKey.find('('));
    // Redaction runs on the finished line, so it also covers URLs and exception messages, which
    // get no masking of their own.
    sink_(base::log::redactSecrets("[DEBUG] [" + timeStamp() + "] [" + tag + "] " + text) + base::LINE_SEPARATOR);
}

void HttpRequestLogger::logRequest(const std::string& methodKey, const base::http::Request& request,
                                   const std::string& bodyText) const {
    if (!enabled()) return;
    // The protocol version is fixed text here and in the answer line, not taken from the
    // connection.
    log(methodKey, "---> " + request.method + " " + request.url + " HTTP/1.1");
    for (const auto& header : request.headers.entries()) {
        log(methodKey, header.name + ": " + base::http::maskHeaderValue(header.name, header.value));
    }
    const bool hasBody = request.bodySource || !request.body.empty();
    // A streamed body of unknown length is reported as -1, an in-memory body by its size in bytes
    // and not by that of bodyText.
    const std::int64_t length =
        request.bodySource ? request.bodyLength.value_or(-1) : static_cast<std::int64_t>(request.body.size());
    if (level_ == Level::FULL && hasBody) {
        log(methodKey, "");
        // The body source is not read for the log, since that could use up what is still to be
        // sent.
        log(methodKey, request.bodySource ? "Binary data" : base::http::maskSecrets(bodyText));
    }
    log(methodKey, "---> END HTTP (" + std::to_string(hasBody ? length : 0) + "-byte body)");
}

void HttpRequestLogger::logResponse(const std::string& methodKey, const base::http::Response& response,
                                    std::chrono::milliseconds elapsed, bool download) const {
    if (!enabled()) return;
    log(methodKey, "<--- HTTP/1.1 " + std::to_string(response.status) + " (" + std::to_string(elapsed.count()) + "ms)");
    for (const auto& header : response.headers.entries()) {
        log(methodKey, header.name + ": " + base::http::maskHeaderValue(header.name, header.value));
    }
    // Statuses 204 and 205 stand for answers without content, so no body is shown for them.
    const bool bodyShown = level_ == Level::FULL && !download && !response.body.empty() && response.status != 204 &&
                           response.status != 205;
    if (bodyShown) {
        log(methodKey, "");
        // A body that is not valid UTF-8 is replaced as a whole, which keeps raw bytes out of the
        // text log.
        log(methodKey, base::text::isValidUtf8(response.body) ? base::http::maskSecrets(response.body) : "Binary data");
    }
    log(methodKey, "<--- END HTTP (" + std::to_string(download ? 0 : response.body.size()) + "-byte body)");
}

void HttpRequestLogger::logIoError(const std::string& methodKey, const std::exception& failure,
                                   std::chrono::milliseconds elapsed) const {
    if (!enabled()) return;
    log(methodKey, "<--- ERROR " + base::text::failureTypeName(failure) + ": " + failure.what() + " (" +
                       std::to_string(elapsed.count()) + "ms)");
    if (level_ == Level::FULL) log(methodKey, "<--- END ERROR");
}

// Needs no check of its own, because log returns at once when logging is off.
void HttpRequestLogger::logRetry(const std::string& methodKey) const {
    log(methodKey, "---> RETRYING");
}

}  // namespace ostrel::platform::cli::apiclient
