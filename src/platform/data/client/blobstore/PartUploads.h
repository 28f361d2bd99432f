#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/utils/Retrier.h"
#include "platform/data/client/utils/RetryStrategy.h"

namespace ostrel::platform::data::client::blobstore {

// Sends part `index` of a multipart upload with the retries of `ext`'s policy. Each part reserves two part numbers,
// 2 x index + 1 and 2 x index + 2, and the attempts alternate between them, so a retry never races an earlier attempt
// for the same number; `upload` sends the bytes under the number it is given. An index from half of
// `maxNumberOfParts` up fails with DataClientNonRetriableException before anything is sent.
template <class Part>
base::runtime::Future<Part> uploadPartWithRetries(const BlobstoreClientExt& ext, const base::log::Logger& log,
                                                  std::int32_t index, std::int32_t maxNumberOfParts,
                                                  std::function<base::runtime::Future<Part>(std::int32_t)> upload) {
    if (index >= maxNumberOfParts / 2) {
        throw DataClientNonRetriableException(
            "The maximum number of parts " + std::to_string(maxNumberOfParts) +
            " is exceeded. Try to send bigger parts.The part size can be configured via "
            "ostrel.platform.data-client.blobstore.upload-buffer-size.");
    }
    const auto& ctx = ext.clientExecutionContext();
    auto clock = ctx.scheduler().clock();
    const auto& policy = ext.retryPolicyType();
    auto strategy = RetryStrategy::softTimeout(
        clock->now() + RetryPolicyType::retriesDeadline(policy).toChrono(), clock,
        RetryStrategy::stickyCeiling(FiniteDuration::seconds(25),
                                     RetryStrategy::adaptiveExponential(FiniteDuration::millis(100), 2.0)));
    std::function<base::runtime::Future<Part>(int)> attempt = [log, index, upload = std::move(upload)](int n) {
        const std::int32_t number = n % 2 == 1 ? 2 * index + 1 : 2 * index + 2;
        log->debug("using partNumber: {} for partIndex: {}", number, index);
        return upload(number);
    };
    RetryContext context{"upload part based on " + std::to_string(index) + " part index. Reserved part numbers: " +
                             std::to_string(2 * index + 1) + " and " + std::to_string(2 * index + 2) + ".",
                         true};
    return Retrier::withExplicitRetryCondition<Part>(strategy, RetryPolicyType::maxWaitingTimeBetweenRetries(policy),
                                                     attempt, Retrier::failedWithNonFatalException<Part>(),
                                                     ctx.executionContext(), ctx.scheduler(), log, context);
}

}  // namespace ostrel::platform::data::client::blobstore
