#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/service/blobstore/model/BlobstoreModel.h"
#include "platform/data/client/settings/Settings.h"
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

// Asks `status` for the state of the completed multipart upload of `name` until the service reports it finished, at
// intervals growing from 25 ms to 5 s, until the overall write timeout of `timeouts` (else the deadline of `ext`'s
// policy) has passed; an answer that is a retriable HTTP failure is asked again. An upload that finished in the
// failed state throws Failure "Upload of blob with <name> failed with status <status>". `recordFormState` logs a
// state in progress as "UploadStatus(<status>)" instead of the bare status.
template <class Failure>
void awaitUploadWithRetries(const BlobstoreClientExt& ext, const base::log::Logger& log, const std::string& name,
                            const std::optional<Timeouts>& timeouts,
                            std::optional<FiniteDuration> maxWaitingTimeBetweenRetries,
                            std::function<base::runtime::Future<service::blobstore::UploadStatus>()> status,
                            bool recordFormState) {
    using service::blobstore::UploadStatus;
    const auto& ctx = ext.clientExecutionContext();
    auto clock = ctx.scheduler().clock();
    auto deadline = timeouts && timeouts->durableWriteVolumeOverall
                        ? *timeouts->durableWriteVolumeOverall
                        : RetryPolicyType::retriesDeadline(ext.retryPolicyType());
    auto strategy = RetryStrategy::softTimeout(
        clock->now() + deadline.toChrono(), clock,
        RetryStrategy::stickyCeiling(FiniteDuration::seconds(5),
                                     RetryStrategy::adaptiveExponential(FiniteDuration::millis(25), 2.0)));
    std::function<base::runtime::Future<UploadStatus>(int)> attempt = [status = std::move(status)](int) {
        return status();
    };
    RetryCondition<UploadStatus> inProgress = [log, name,
                                               recordFormState](const base::runtime::Future<UploadStatus>& outcome) {
        if (!outcome.error() && !outcome.get().isFinish) {
            const auto& state = outcome.get().status;
            log->debug("upload of blob with {} in progress, current state {}", name,
                       recordFormState ? "UploadStatus(" + state + ")" : state);
            return std::optional<bool>(true);
        }
        log->debug("upload of blob with {} not successful, result {}", name, outcomeText(outcome));
        return std::optional<bool>(false);
    };
    auto finished =
        Retrier::withExplicitRetryCondition<UploadStatus>(
            strategy, maxWaitingTimeBetweenRetries, attempt,
            Retrier::orElse(Retrier::failedWithRetriableHttpException<UploadStatus>(), inProgress),
            ctx.executionContext(), ctx.scheduler(), log, RetryContext{"upload of blob with " + name, false})
            .get();
    if (finished.isFailure) {
        log->error("upload of blob with {} failed with status UploadStatus({})", name, finished.status);
        throw Failure("Upload of blob with " + name + " failed with status " + finished.status);
    }
    log->info("upload of blob with {} complete", name);
}

}  // namespace ostrel::platform::data::client::blobstore
