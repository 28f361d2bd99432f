#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/runtime/Clock.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyStep.h"

namespace ostrel::platform::data::client::facade {
class QueryApi;
class StreamPartitionSource;
}  // namespace ostrel::platform::data::client::facade
namespace ostrel::platform::data::client::service::stream {
class SubscriptionControl;
}

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

// Copies the messages of the source's stream layers into the local file as a member of the consumer group named in
// the `stream` section of the copy state, committing the group's offsets after each stored batch; a layer ends at the
// message limit or at the end of the time window.
//
// A message is acknowledged only after its row is stored, so a committed offset always names a stored message. At the
// end of the time window no new message is taken; the batch being written is let finish and the messages downloaded
// by then are stored and committed as a last batch; messages still downloading are left unacknowledged, and the next
// pull receives them again. Payloads stored as blobs for messages that end up with no stored row (a failed batch, a
// message past the limit) are removed again.
class StreamPull : public CopyStep {
public:
    static constexpr std::size_t DownloadsInFlight = 4;
    static constexpr std::size_t InlinePayloadLimit = 1048576;  // longer payloads become blobs
    static constexpr std::int32_t MaxBatchSize = 500;
    static constexpr std::chrono::seconds BatchTime{2};
    static constexpr std::chrono::minutes ShutdownTimeout{5};

    // `clock` times the batches and the time window (the real clock when null).
    explicit StreamPull(CopyCommand& command, std::shared_ptr<base::runtime::Clock> clock = nullptr);
    void execute() override;

    // Subscribes `layerId` as a member of `groupName` (a fresh consumer id, from the earliest message when the group
    // has committed nothing); waits at most 5 minutes for the subscription.
    std::pair<std::shared_ptr<client::facade::StreamPartitionSource>,
              std::shared_ptr<client::service::stream::SubscriptionControl>>
    sourcePartitions(client::facade::QueryApi& queryApi, const std::string& layerId, const std::string& groupName);

private:
    std::shared_ptr<base::runtime::Clock> clock_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
