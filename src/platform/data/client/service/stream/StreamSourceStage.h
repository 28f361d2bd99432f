#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/service/stream/StreamService.h"
#include "platform/data/client/utils/PullSource.h"

namespace ostrel::platform::data::client::service::stream {

// What the stage takes of the consumer settings: the group, the start position's word and whether offsets are
// committed by hand, the consumer id and the pause after an empty poll.
struct StreamConsumer {
    std::string groupName;
    std::string autoOffsetReset = "earliest";
    bool manualOffsets = false;
    std::string consumerId;
    std::chrono::nanoseconds consumerIdleInterval = std::chrono::seconds(1);
};

// Steers one subscription while its messages are read.
class SubscriptionControl {
public:
    virtual ~SubscriptionControl() = default;
    // Notes one processed message for the next checkpoint.
    virtual void acknowledge(const StreamPartitionMessage& partition) = 0;
    // Commits, per Kafka partition, the highest acknowledged offset; a lost subscription is refreshed and the
    // commit tried once more.
    virtual Future<Unit> checkpoint() = 0;
    // Unsubscribes once and completes the stream; every call shares the first call's future.
    virtual Future<Unit> shutdown() = 0;
};

// The messages of a stream layer, pulled one at a time: a poll is made only when the buffer of the last poll is
// empty, so a slow consumer slows the polling by itself. `next` gives nothing once the stream completed (after
// shutdown or cancellation) and throws the stream's failure once.
class StreamMessageSource : public PullSource<StreamMessage> {
public:
    // Downstream cancellation: stops without commit or unsubscribe.
    virtual void cancel() = 0;
};

// One stream layer of one catalog as a back-pressured source of messages. The first pull subscribes; empty polls
// and lost subscriptions (404 on consume or commit) wait the idle interval on the runtime's clock before the next
// poll. A failed subscribe (a 404 included) fails the stream, and so do more than MaxConsecutiveLostSubscriptions
// losses without a message in between: a subscription that cannot be kept is reported, never waited on without
// end. The control future fails when the stage stops before any subscription succeeded.
class StreamSourceStage {
public:
    static constexpr int MaxConsecutiveLostSubscriptions = 5;

    struct Materialized {
        std::shared_ptr<StreamMessageSource> messages;
        Future<std::shared_ptr<SubscriptionControl>> control;
    };

    StreamSourceStage(std::shared_ptr<StreamService> service, zri::ZRI zri, std::string layer,
                      StreamConsumer consumerSettings, ClientExecutionContext clientExecutionContext,
                      base::log::Logger log = nullptr);

    // A new run: its own source id, subscription and control. Nothing is called before the first pull.
    Materialized run() const;

    // Whether a failure means the subscription is gone: a DataClientException whose cause is exactly an
    // HttpStatusException of status 404.
    static bool isSubscriptionLost(const std::exception_ptr& failure);

private:
    std::shared_ptr<StreamService> service_;
    zri::ZRI zri_;
    std::string layer_;
    StreamConsumer consumerSettings_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::service::stream
