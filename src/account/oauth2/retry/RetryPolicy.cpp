/*
 * Runs an operation through the shared blocking retry loop, with a policy as the judge of each
 * outcome. The callback records the outcome in a context local to the call, so the retry count
 * starts at zero for every execute.
 */
#include "account/oauth2/retry/RetryPolicy.h"

#include <chrono>

#include "account/util/Exceptions.h"
#include "base/runtime/Retry.h"

namespace ostrel::account {

RetryExecutor::RetryExecutor(std::shared_ptr<const RetryPolicy> policy, std::shared_ptr<base::runtime::Clock> clock)
    : retryPolicy_(std::move(policy)), clock_(clock ? std::move(clock) : base::runtime::Clock::system()) {}

base::http::Response RetryExecutor::execute(const Retryable& operation) const {
    if (!retryPolicy_) throw NullValueException("retryPolicy cannot be null");
    RetryContext context;
    return base::runtime::retryBlocking<base::http::Response>(
        *clock_, [&](int) { return operation(); },
        [&](int, const std::exception_ptr& failure, const base::http::Response* response) {
            context.setLastException(failure);
            context.setLastRetryResponse(response);
            if (!retryPolicy_->shouldRetry(context)) return base::runtime::RetryStep::finish();
            auto pause = std::chrono::milliseconds(retryPolicy_->getNextRetryIntervalMillis(context));
            // Counted only after the policy has answered, so it sees 0 retries both when it judges
            // the first attempt and when it sets the first pause.
            context.incrementRetryCount();
            return base::runtime::RetryStep::retryAfter(pause);
        });
}

}  // namespace ostrel::account
