#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "base/http/HttpClient.h"
#include "base/runtime/Clock.h"

namespace ostrel::account {

// What a retry policy sees of the attempts so far: the last answer (null when the attempt failed), the last failure
// (null when it answered) and the number of retries made.
class RetryContext {
public:
    void setLastRetryResponse(const base::http::Response* response) { lastRetryResponse_ = response; }
    void setLastException(std::exception_ptr e) { lastException_ = std::move(e); }
    void incrementRetryCount() { ++retryCount_; }
    const base::http::Response* getLastRetryResponse() const { return lastRetryResponse_; }
    std::exception_ptr getLastException() const { return lastException_; }
    int getRetryCount() const { return retryCount_; }

private:
    const base::http::Response* lastRetryResponse_ = nullptr;
    std::exception_ptr lastException_;
    int retryCount_ = 0;
};

class RetryPolicy {
public:
    virtual ~RetryPolicy() = default;
    virtual bool shouldRetry(const RetryContext& context) const = 0;
    virtual std::int64_t getNextRetryIntervalMillis(const RetryContext& context) const = 0;
};

class NoRetryPolicy : public RetryPolicy {
public:
    bool shouldRetry(const RetryContext&) const override { return false; }
    std::int64_t getNextRetryIntervalMillis(const RetryContext&) const override { return 0; }
};

using Retryable = std::function<base::http::Response()>;

// Runs an exchange once; a policy that asks for another attempt gets it after its interval, waited on the clock
// (the shared retry loop of base::runtime).
class RetryExecutor {
public:
    RetryExecutor(std::shared_ptr<const RetryPolicy> policy, std::shared_ptr<base::runtime::Clock> clock);
    base::http::Response execute(const Retryable& operation) const;

private:
    std::shared_ptr<const RetryPolicy> retryPolicy_;
    std::shared_ptr<base::runtime::Clock> clock_;
};

}  // namespace ostrel::account
