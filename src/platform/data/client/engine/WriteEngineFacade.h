#pragma once

#include <memory>

#include "platform/data/client/engine/WriteEngine.h"

namespace ostrel::platform::data::client::engine {

// The write engine as the commands call it; it forwards each call (object and feature writes join here later).
class WriteEngineFacade {
public:
    explicit WriteEngineFacade(std::shared_ptr<WriteEngine> engine) : engine_(std::move(engine)) {}

    Future<facade::CommitPartition> put(const facade::NewPartition& partition, EncoderPtr encoder = nullptr) {
        return engine_->put(partition, std::move(encoder));
    }
    Future<Unit> publish(std::shared_ptr<NewPartitionSource> partitions, EncoderPtr encoder = nullptr) {
        return engine_->publish(std::move(partitions), std::move(encoder));
    }

    const std::shared_ptr<WriteEngine>& engine() const { return engine_; }

private:
    std::shared_ptr<WriteEngine> engine_;
};

}  // namespace ostrel::platform::data::client::engine
