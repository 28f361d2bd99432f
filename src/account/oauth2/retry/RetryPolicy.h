#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "account/http/HttpProvider.h"

namespace ostrel::account {

class RetryContext {
public:
    void setLastRetryResponse(HttpResponse* response) { lastRetryResponse_ = response; }
    void setLastException(std::exception_ptr e) { lastException_ = std::move(e); }
    void incrementRetryCount() { ++retryCount_; }
    HttpResponse* getLastRetryResponse() const { return lastRetryResponse_; }
    std::exception_ptr getLastException() const { return lastException_; }
    int getRetryCount() const { return retryCount_; }

private:
    HttpResponse* lastRetryResponse_ = nullptr;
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

using Retryable = std::function<std::unique_ptr<HttpResponse>()>;

// Runs an operation once; a policy that asks for another attempt gets it after its interval.
class RetryExecutor {
public:
    explicit RetryExecutor(std::shared_ptr<const RetryPolicy> policy) : retryPolicy_(std::move(policy)) {}
    std::unique_ptr<HttpResponse> execute(const Retryable& operation) const;

private:
    std::shared_ptr<const RetryPolicy> retryPolicy_;
};

}  // namespace ostrel::account
