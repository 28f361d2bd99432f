#pragma once

namespace ostrel::platform::data::client {

// Marks a failure after which a resilient byte stream ends instead of resuming.
class NonRetriableException {
public:
    virtual ~NonRetriableException() = default;
};

}  // namespace ostrel::platform::data::client
