/*
 * Builds the exception for a failed call and finds it again inside other exceptions. decode takes
 * the request ID and date from the headers, has buildErrorMessage word the text, and returns the
 * CliServiceException either bare or nested in a RetryableException. findServiceException goes the
 * other way and unwraps nested exceptions until it meets the service failure. The clock replaces a
 * missing date header and is the reference time for Retry-After.
 */
#include "platform/cli/apiclient/CliErrorDecoder.h"

#include <boost/json.hpp>

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RetryAfterDecoder.h"

namespace ostrel::platform::cli::apiclient {

namespace {

constexpr const char* kLineEnd = base::LINE_SEPARATOR;

// The body as the message shows it: at most MAX_ERROR_BODY bytes.
std::string shownBody(const base::http::Response& response) {
    // A body of exactly 65536 bytes passes whole. A longer one gets the note appended, so it no
    // longer parses as JSON and is shown as plain text.
    if (response.body.size() <= CliErrorDecoder::MAX_ERROR_BODY) return response.body;
    return response.body.substr(0, CliErrorDecoder::MAX_ERROR_BODY) + "... (cut after " +
           std::to_string(CliErrorDecoder::MAX_ERROR_BODY) + " bytes)";
}

std::optional<boost::json::object> parseObject(const std::string& text) {
    // With an error code, bad syntax is reported instead of thrown; arrays and plain values give
    // nullopt too.
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(text, error);
    if (error || !value.is_object()) return std::nullopt;
    return std::move(value.as_object());
}

}  // namespace

// Walks from the outermost exception inwards and returns a copy of the first service failure, so
// the result outlives the exception. A null pointer gives nullopt.
std::optional<CliServiceException> findServiceException(std::exception_ptr failure) {
    while (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const CliServiceException& service) {
            return service;
        } catch (const std::exception& e) {
            // Cleared first because rethrow_if_nested simply returns when nothing is nested; the
            // null pointer then ends the loop. Otherwise the inner exception is looked at next.
            failure = nullptr;
            try {
                std::rethrow_if_nested(e);
            } catch (...) {
                failure = std::current_exception();
            }
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

const std::vector<std::string>& CliErrorDecoder::requestIdHeaders() {
    static const std::vector<std::string> names = {"x-request-id", "X-Request-Id", "X-Request-ID"};
    return names;
}

const std::vector<std::string>& CliErrorDecoder::dateHeaders() {
    static const std::vector<std::string> names = {"date", "Date"};
    return names;
}

std::optional<std::string> CliErrorDecoder::getHeaderProperty(const base::http::Response& response,
                                                              const std::vector<std::string>& names) {
    std::optional<std::string> found;
    for (const auto& name : names) {
        if (auto value = response.headers.get(name)) found = std::move(value);
    }
    return found;
}

std::string CliErrorDecoder::buildErrorMessage(const base::http::Response& response, const std::string& methodKey,
                                               const std::optional<std::string>& xRequestId,
                                               const std::string& date) const {
    const std::string base =
        "Service returned error " + std::to_string(response.status) + " while requesting " + methodKey + kLineEnd;
    // Without a body the message carries neither request ID nor date.
    if (!response.hasBody || response.body.empty()) return base;
    const std::string body = shownBody(response);
    auto object = parseObject(body);
    if (!object) return body;
    if (outputFormat_ == OutputFormat::JSON) {
        // Goes into the service's own object, replacing any errorAttributes member there, so the
        // output stays one JSON document.
        boost::json::object attributes;
        if (xRequestId) attributes["xRequestId"] = *xRequestId;
        attributes["date"] = date;
        (*object)["errorAttributes"] = std::move(attributes);
        return base::json::writeIndented(*object);
    }
    std::string message = base + "Response: " + base::json::writeIndented(*object) + kLineEnd;
    if (xRequestId) message += "X-Request-ID: " + *xRequestId + kLineEnd;
    return message + "Date: " + date;
}

std::exception_ptr CliErrorDecoder::decode(const std::string& methodKey, const base::http::Response& response) const {
    const auto xRequestId = getHeaderProperty(response, requestIdHeaders());
    const auto date = getHeaderProperty(response, dateHeaders()).value_or(base::json::formatInstant(clock_.wallNow()));
    CliServiceException failure(response.status, buildErrorMessage(response, methodKey, xRequestId, date), xRequestId,
                                date);
    std::optional<std::chrono::system_clock::time_point> retryAfter;
    if (auto header = response.headers.get("Retry-After"))
        retryAfter = RetryAfterDecoder::apply(*header, clock_.wallNow());
    // With a readable Retry-After a 404 is retryable but a 302 is not; 429 and 503 are retryable
    // even without the header.
    const bool retryable = (response.status >= 400 && retryAfter) || response.status == 429 || response.status >= 500;
    if (!retryable) return std::make_exception_ptr(failure);
    try {
        // Thrown only to be caught here: throw_with_nested captures the exception being handled,
        // so the failure must be the current one when the wrapper is thrown.
        throw failure;
    } catch (...) {
        try {
            std::throw_with_nested(RetryableException(response.status >= 400 ? retryAfter : std::nullopt));
        } catch (...) {
            return std::current_exception();
        }
    }
}

}  // namespace ostrel::platform::cli::apiclient
