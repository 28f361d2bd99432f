#include "platform/cli/apiclient/HttpRequestLogger.h"

#include <fmt/format.h>

#include <boost/json.hpp>
#include <ctime>

#include "base/LineSeparator.h"
#include "base/log/Secrets.h"
#include "base/text/TypeName.h"

namespace ostrel::platform::cli::apiclient {

namespace {

// Whether the bytes are valid UTF-8 (the JSON parser's check of a string's content).
bool isUtf8(const std::string& bytes) {
    boost::json::string_view view(bytes.data(), bytes.size());
    std::string quoted;
    quoted.reserve(bytes.size() + 2);
    quoted += '"';
    for (char c : view) {
        // Only the encoding is checked: characters JSON would need escaped do not count against the text.
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    boost::system::error_code error;
    boost::json::parse(quoted, error);
    return !error;
}

}  // namespace

std::string HttpRequestLogger::timeStamp() const {
    using namespace std::chrono;
    const auto now = clock_.wallNow();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    {
        // std::localtime shares one buffer per process: read it under the logger's lock (the caller holds it).
        if (const std::tm* converted = std::localtime(&seconds)) local = *converted;
    }
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}:{:03}", local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis < 0 ? millis + 1000 : millis);
}

void HttpRequestLogger::log(const std::string& methodKey, const std::string& text) const {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    const std::string tag = methodKey.substr(0, methodKey.find('('));
    sink_(base::log::redactSecrets("[DEBUG] [" + timeStamp() + "] [" + tag + "] " + text) + base::LINE_SEPARATOR);
}

void HttpRequestLogger::logRequest(const std::string& methodKey, const base::http::Request& request,
                                   const std::string& bodyText) const {
    if (!enabled()) return;
    log(methodKey, "---> " + request.method + " " + request.url + " HTTP/1.1");
    for (const auto& header : request.headers.entries()) {
        log(methodKey, header.name + ": " + base::http::maskHeaderValue(header.name, header.value));
    }
    const bool hasBody = request.bodySource || !request.body.empty();
    const std::int64_t length =
        request.bodySource ? request.bodyLength.value_or(-1) : static_cast<std::int64_t>(request.body.size());
    if (level_ == Level::FULL && hasBody) {
        log(methodKey, "");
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
    const bool bodyShown = level_ == Level::FULL && !download && !response.body.empty() && response.status != 204 &&
                           response.status != 205;
    if (bodyShown) {
        log(methodKey, "");
        log(methodKey, isUtf8(response.body) ? base::http::maskSecrets(response.body) : "Binary data");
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

void HttpRequestLogger::logRetry(const std::string& methodKey) const {
    log(methodKey, "---> RETRYING");
}

}  // namespace ostrel::platform::cli::apiclient
