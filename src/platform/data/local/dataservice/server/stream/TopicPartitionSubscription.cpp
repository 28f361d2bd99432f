#include "platform/data/local/dataservice/server/stream/TopicPartitionSubscription.h"

#include <algorithm>
#include <string>

#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/model/Index.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

namespace {

using db::model::AssertionFailure;

std::string offsetsText(const std::vector<TopicPartitionSubscription::StoredMessage>& messages) {
    std::string text = "[";
    for (const auto& message : messages) {
        if (text.size() > 1) text += ", ";
        text += message.partition() + "@" + std::to_string(message.offset());
    }
    return text + "]";
}

}  // namespace

TopicPartitionSubscription::TopicPartitionSubscription(std::int32_t index, base::log::Logger logger)
    : index_(index), logger_(std::move(logger)) {}

std::optional<TopicPartitionSubscription::StoredMessage> TopicPartitionSubscription::poll() {
    if (buffer_.empty()) return std::nullopt;
    StoredMessage message = std::move(buffer_.front());
    buffer_.pop_front();
    if (message.offset() <= lastConsumedOffset_) {
        throw AssertionFailure("Trying to mark as consumed an older offset " + std::to_string(message.offset()) +
                               " vs " + std::to_string(lastConsumedOffset_) + " for partition " +
                               std::to_string(index_));
    }
    lastConsumedOffset_ = message.offset();
    return message;
}

std::vector<TopicPartitionSubscription::StoredMessage> TopicPartitionSubscription::pollN(std::int32_t count) {
    std::lock_guard lock(mutex_);
    std::vector<StoredMessage> taken;
    while (static_cast<std::int64_t>(taken.size()) < count) {
        auto message = poll();
        if (!message) break;
        taken.push_back(std::move(*message));
    }
    return taken;
}

void TopicPartitionSubscription::commitOffset(std::int64_t offset) {
    std::lock_guard lock(mutex_);
    common::server::require(offset <= lastConsumedOffset_, "Trying to commit a larger offset than consumed.");
    lastCommittedOffset_ = std::max(lastCommittedOffset_, offset);
}

bool TopicPartitionSubscription::tryRelease() {
    std::lock_guard lock(mutex_);
    if (!assigned_) throw AssertionFailure("topic partition " + std::to_string(index_) + " is not assigned");
    if (lastCommittedOffset_ < lastConsumedOffset_) return false;
    assigned_ = false;
    return true;
}

void TopicPartitionSubscription::releaseAndReset() {
    std::lock_guard lock(mutex_);
    if (!assigned_) throw AssertionFailure("topic partition " + std::to_string(index_) + " is not assigned");
    assigned_ = false;
    resetToCommitted();
}

void TopicPartitionSubscription::resetToCommitted() {
    if (logger_->should_log(spdlog::level::trace)) {
        logger_->trace("Resetting the fetch offset for topic partition {} from {} to {}", index_, nextFetchOffset_,
                       lastCommittedOffset_ + 1);
    }
    buffer_.clear();
    nextFetchOffset_ = lastCommittedOffset_ + 1;
    lastConsumedOffset_ = lastCommittedOffset_;
}

void TopicPartitionSubscription::resetToOffset(std::int64_t offset) {
    std::lock_guard lock(mutex_);
    buffer_.clear();
    nextFetchOffset_ = offset + 1;
    if (logger_->should_log(spdlog::level::trace)) {
        logger_->trace("Offset for topic partition {} set to {}", index_, nextFetchOffset_);
    }
    lastCommittedOffset_ = offset;
    lastConsumedOffset_ = offset;
}

void TopicPartitionSubscription::addNewPartitions(const std::vector<StoredMessage>& messages,
                                                  std::int64_t fetchedUpTo) {
    std::lock_guard lock(mutex_);
    if (!buffer_.empty() && buffer_.front().offset() <= lastConsumedOffset_) {
        throw AssertionFailure("The topic partition's buffer shouldn't contain already consumed offsets");
    }
    const auto firstKept = std::find_if(messages.begin(), messages.end(),
                                        [&](const StoredMessage& m) { return m.offset() >= nextFetchOffset_; });
    if (logger_->should_log(spdlog::level::trace)) {
        logger_->trace("Adding partitions for topic partition {} offset {}: {}", index_, nextFetchOffset_,
                       offsetsText(std::vector<StoredMessage>(firstKept, messages.end())));
    }
    for (auto it = firstKept; it != messages.end(); ++it) {
        if (it->offset() >= nextFetchOffset_) buffer_.push_back(*it);
    }
    nextFetchOffset_ = std::max(nextFetchOffset_, fetchedUpTo);
}

bool TopicPartitionSubscription::tryAssign() {
    std::lock_guard lock(mutex_);
    if (assigned_) return false;
    assigned_ = true;
    return true;
}

std::size_t TopicPartitionSubscription::bufferSize() const {
    std::lock_guard lock(mutex_);
    return buffer_.size();
}

bool TopicPartitionSubscription::bufferEmpty() const {
    std::lock_guard lock(mutex_);
    return buffer_.empty();
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
