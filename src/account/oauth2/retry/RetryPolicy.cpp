#include "account/oauth2/retry/RetryPolicy.h"

#include <chrono>
#include <thread>

namespace ostrel::account {

std::unique_ptr<HttpResponse> RetryExecutor::execute(const Retryable& operation) const {
    if (!retryPolicy_) throw NullValueException("retryPolicy cannot be null");
    RetryContext context;
    for (;;) {
        std::unique_ptr<HttpResponse> response;
        try {
            response = operation();
            context.setLastException(nullptr);
        } catch (...) {
            context.setLastException(std::current_exception());
        }
        context.setLastRetryResponse(response.get());
        if (!retryPolicy_->shouldRetry(context)) {
            if (context.getLastException()) std::rethrow_exception(context.getLastException());
            return response;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(retryPolicy_->getNextRetryIntervalMillis(context)));
        context.incrementRetryCount();
    }
}

}  // namespace ostrel::account
