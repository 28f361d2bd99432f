#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/data/client/utils/NonRetriableException.h"

namespace ostrel::platform::data::client {

// The root of the data client's failures: a message, which may be absent, and an optional cause.
class DataClientException : public std::runtime_error {
public:
    explicit DataClientException(std::optional<std::string> message = std::nullopt, std::exception_ptr cause = nullptr);
    ~DataClientException() override;

    const std::optional<std::string>& message() const { return message_; }
    const std::exception_ptr& cause() const { return cause_; }
    // The qualified name of the failure's own kind ("com.ostrel.platform.data.client.NotFoundException"), as chains
    // of causes show it.
    std::string kindName() const;

    // The failure itself when it is a DataClientException of any kind, else a plain one wrapping it.
    static std::exception_ptr from(const std::exception_ptr& failure);
    // The message and the cause, each when present.
    static std::pair<std::optional<std::string>, std::exception_ptr> unapply(const DataClientException& e);

private:
    std::optional<std::string> message_;
    std::exception_ptr cause_;
};

// A failure that may go away when the same operation is tried again later.
class DataClientRetriableException : public DataClientException {
public:
    using DataClientException::DataClientException;
};

// A failure that repeats unless something changes; resilient streams end on it.
class DataClientNonRetriableException : public DataClientException, public NonRetriableException {
public:
    using DataClientException::DataClientException;
};

class NotFoundException : public DataClientNonRetriableException {
public:
    explicit NotFoundException(std::string message, std::exception_ptr cause = nullptr)
        : DataClientNonRetriableException(message, cause) {}
    // Records: equal when of the same kind with equal own fields (a cause compares by identity).
    bool operator==(const NotFoundException& o) const { return *message() == *o.message() && cause() == o.cause(); }
};

class BatchPublicationFailedException : public DataClientNonRetriableException {
public:
    explicit BatchPublicationFailedException(std::string message) : DataClientNonRetriableException(message) {}
    bool operator==(const BatchPublicationFailedException& o) const { return *message() == *o.message(); }
};

class StreamSubscriptionShutDownException : public DataClientNonRetriableException {
public:
    explicit StreamSubscriptionShutDownException(std::string message) : DataClientNonRetriableException(message) {}
    bool operator==(const StreamSubscriptionShutDownException& o) const { return *message() == *o.message(); }
};

class ConflictException : public DataClientRetriableException {
public:
    ConflictException(std::string message, std::string dataHandle, std::optional<std::int64_t> storedSize,
                      std::optional<std::int64_t> storedCompressionSize)
        : DataClientRetriableException(message),
          dataHandle_(std::move(dataHandle)),
          storedSize_(storedSize),
          storedCompressionSize_(storedCompressionSize) {}
    const std::string& dataHandle() const { return dataHandle_; }
    const std::optional<std::int64_t>& storedSize() const { return storedSize_; }
    const std::optional<std::int64_t>& storedCompressionSize() const { return storedCompressionSize_; }
    bool operator==(const ConflictException& o) const {
        return *message() == *o.message() && dataHandle_ == o.dataHandle_ && storedSize_ == o.storedSize_ &&
               storedCompressionSize_ == o.storedCompressionSize_;
    }

private:
    std::string dataHandle_;
    std::optional<std::int64_t> storedSize_;
    std::optional<std::int64_t> storedCompressionSize_;
};

// An unexpected HTTP status; travels as the cause of a DataClientException and is not one itself.
class HttpStatusException : public std::runtime_error {
public:
    HttpStatusException(std::int32_t statusCode, std::string message)
        : std::runtime_error(message), statusCode_(statusCode), message_(std::move(message)) {}
    std::int32_t statusCode() const { return statusCode_; }
    const std::string& message() const { return message_; }
    bool operator==(const HttpStatusException& o) const {
        return statusCode_ == o.statusCode_ && message_ == o.message_;
    }

private:
    std::int32_t statusCode_;
    std::string message_;
};

namespace ExceptionUtils {
// The failure and up to four causes, one line each: the first is the message alone, the others a tab,
// the qualified kind name, ": " and the message; an absent message reads "null".
std::string getErrorDetails(const std::exception_ptr& failure);
// The message of one failure: a DataClientException's own message ("null" when it has none), else what();
// "unknown failure" for one that is no std::exception.
std::string getMessage(const std::exception_ptr& failure);
// Raises std::invalid_argument("<field> is a required property.").
[[noreturn]] void requiredFieldError(const std::string& field);
}  // namespace ExceptionUtils

// The cause of a failure: the DataClientException cause, a nested exception, or none.
std::exception_ptr causeOf(const std::exception_ptr& failure);

}  // namespace ostrel::platform::data::client
