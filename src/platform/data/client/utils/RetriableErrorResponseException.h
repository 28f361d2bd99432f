#pragma once

#include <stdexcept>
#include <string>

namespace ostrel::platform::data::client {

// An answer whose status is worth another attempt (HttpUtils::RetriableErrorResponseException). Not a
// DataClientException.
class RetriableErrorResponseException : public std::runtime_error {
public:
    explicit RetriableErrorResponseException(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

}  // namespace ostrel::platform::data::client
