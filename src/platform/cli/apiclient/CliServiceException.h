#pragma once

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cli/exception/NamedFailure.h"

namespace ostrel::platform::cli::apiclient {

// The failure of a REST call whose answer was not a success.
class CliServiceException : public std::runtime_error {
public:
    CliServiceException(int status, const std::string& message, std::optional<std::string> xRequestId, std::string date)
        : std::runtime_error(message), status_(status), xRequestId_(std::move(xRequestId)), date_(std::move(date)) {}

    int status() const { return status_; }
    const std::optional<std::string>& xRequestId() const { return xRequestId_; }
    const std::string& date() const { return date_; }

private:
    int status_;
    std::optional<std::string> xRequestId_;
    std::string date_;
};

// A failure worth repeating; its cause (nested) is the CliServiceException of the answer. No message of its own, so
// the user sees the cause's. Reaches the caller unchanged when the attempts are used up.
class RetryableException : public std::runtime_error {
public:
    explicit RetryableException(std::optional<std::chrono::system_clock::time_point> retryAfter)
        : std::runtime_error(""), retryAfter_(retryAfter) {}
    const std::optional<std::chrono::system_clock::time_point>& retryAfter() const { return retryAfter_; }

private:
    std::optional<std::chrono::system_clock::time_point> retryAfter_;
};

// No answer at all after the last attempt: "<failure> executing <METHOD> <URL>", the HTTP failure as cause.
using RestIoException = Failure<"apiclient::RestIoException">;

// A success answer whose body could not be read into the answer type: "<failure> reading <METHOD> <URL>". Not
// repeated.
using RestDecodeException = Failure<"apiclient::RestDecodeException">;

// The CliServiceException of a failure or of its chain of causes; none when there is none.
std::optional<CliServiceException> findServiceException(std::exception_ptr failure);

}  // namespace ostrel::platform::cli::apiclient
