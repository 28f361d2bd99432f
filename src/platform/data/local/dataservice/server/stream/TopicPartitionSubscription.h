#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "base/log/Log.h"
#include "base/runtime/Locked.h"
#include "platform/data/local/dataservice/db/model/Stream.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

// One of the 16 topic partitions of a consumer group: the messages fetched for it and not yet handed out, its
// positions in the layer's offsets and whether a consumer holds it. Offsets are those of the stored messages, so
// they increase with gaps. Every operation runs under the partition's own lock, and takes no other lock.
//
// Invariants: buffered offsets are above `lastConsumedOffset` and below `nextFetchOffset`, ascending; a commit
// never goes beyond `lastConsumedOffset` and never lowers `lastCommittedOffset`.
class TopicPartitionSubscription {
public:
    using StoredMessage = db::model::Stream::Partition;

    TopicPartitionSubscription(std::int32_t index, base::log::Logger logger);

    std::int32_t index() const { return index_; }

    // Takes up to `count` messages from the head of the buffer (none for a count of 0 or less) and marks them
    // consumed.
    std::vector<StoredMessage> pollN(std::int32_t count);
    // Commits `offset`; an offset beyond the last consumed one is refused (std::invalid_argument), one not above
    // the last commit changes nothing.
    void commitOffset(std::int64_t offset);
    // Frees the partition when everything consumed is committed; the position stays for the next holder.
    bool tryRelease();
    // Frees the partition and rewinds it to its last commit: what was consumed or buffered after it is fetched
    // and handed out again.
    void releaseAndReset();
    // Starts the partition just after `offset`, which becomes both the consumed and the committed position.
    void resetToOffset(std::int64_t offset);
    // Appends the fetched messages that are not behind the partition's fetch position, then raises the fetch
    // position to at least `fetchedUpTo`.
    void addNewPartitions(const std::vector<StoredMessage>& messages, std::int64_t fetchedUpTo);
    // Claims the partition: sets `assigned` when it is clear and answers whether it did.
    bool tryAssign();

    std::size_t bufferSize() const;
    bool bufferEmpty() const;
    std::int64_t nextFetchOffset() const { return base::runtime::lockedCopy(mutex_, nextFetchOffset_); }
    std::int64_t lastConsumedOffset() const { return base::runtime::lockedCopy(mutex_, lastConsumedOffset_); }
    std::int64_t lastCommittedOffset() const { return base::runtime::lockedCopy(mutex_, lastCommittedOffset_); }
    bool assigned() const { return base::runtime::lockedCopy(mutex_, assigned_); }

private:
    std::optional<StoredMessage> poll();
    void resetToCommitted();

    const std::int32_t index_;
    base::log::Logger logger_;
    mutable std::mutex mutex_;
    std::deque<StoredMessage> buffer_;
    std::int64_t nextFetchOffset_ = 0;
    std::int64_t lastConsumedOffset_ = 0;
    std::int64_t lastCommittedOffset_ = 0;
    bool assigned_ = false;
};

}  // namespace ostrel::platform::data::local::dataservice::server::stream
