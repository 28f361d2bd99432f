#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/runtime/Source.h"

namespace ostrel::platform::data::local::common::server {

// Throws the failed-precondition form of an invalid argument: "requirement failed: " + message.
inline void require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument("requirement failed: " + message);
}

// A number text that does not fit its type (an invalid argument).
class MalformedNumberException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The operation is not supported by the local service (answered 501).
class NotImplementedException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request that conflicts with the current state of what it addresses (answered 409 with its message).
class ConflictException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// New data refused for a data handle that already holds data of `contentLength` bytes (answered 409).
class BlobConflictException : public std::runtime_error {
public:
    explicit BlobConflictException(std::int64_t contentLength)
        : std::runtime_error("Blob exists with " + std::to_string(contentLength) + " bytes"),
          contentLength_(contentLength) {}
    std::int64_t contentLength() const { return contentLength_; }
    bool operator==(const BlobConflictException& other) const { return contentLength_ == other.contentLength_; }

private:
    std::int64_t contentLength_;
};

// A method that the route does not serve (answered 405 with the methods it does serve).
class MethodNotAllowedException : public std::runtime_error {
public:
    MethodNotAllowedException(const std::string& message, std::string allowed)
        : std::runtime_error(message), allowed_(std::move(allowed)) {}
    // The value of the "Allow" header, e.g. "GET, HEAD, POST".
    const std::string& allowed() const { return allowed_; }

private:
    std::string allowed_;
};

// A complete answer: status, body bytes and headers; or, with `bodySource`, a body streamed from that source
// instead of `body`.
struct ActionResult {
    int status = 200;
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::shared_ptr<base::runtime::Source> bodySource;
    bool operator==(const ActionResult&) const = default;
};

// An answer obtained from the cloud platform, sent to the client unchanged.
class DispatchedActionException : public std::runtime_error {
public:
    explicit DispatchedActionException(ActionResult action)
        : std::runtime_error("Dispatched action answered " + std::to_string(action.status)),
          action_(std::move(action)) {}
    const ActionResult& action() const { return action_; }
    bool operator==(const DispatchedActionException& other) const { return action_ == other.action_; }

private:
    ActionResult action_;
};

}  // namespace ostrel::platform::data::local::common::server
