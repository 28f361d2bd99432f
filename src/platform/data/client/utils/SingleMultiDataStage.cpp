/*
 * Turns a pulled stream of byte chunks into upload elements, deciding while it reads. Below the
 * threshold, chunks are held back and their sizes summed; reaching it moves them to a queue, which
 * is drained one per pull before upstream is read again. With two or more regions nothing is held
 * back. Each call of apply makes a source with its own state.
 */
#include "platform/data/client/utils/SingleMultiDataStage.h"

#include <deque>
#include <stdexcept>

namespace ostrel::platform::data::client {

using base::runtime::Chunk;

namespace {

class SingleMultiSource final : public DataChunkSource {
public:
    SingleMultiSource(base::runtime::SourcePtr upstream, std::int64_t threshold, bool multiRegions)
        : upstream_(std::move(upstream)), threshold_(threshold), multi_(multiRegions) {}

    std::optional<DataChunk> next() override {
        while (queue_.empty()) {
            if (ended_) return std::nullopt;
            auto c = upstream_->next();
            if (!c) {
                ended_ = true;
                if (multi_) return std::nullopt;
                // An input without chunks still yields one element here, a single chunk with no
                // parts.
                SingleDataChunk single{std::move(chunks_)};
                chunks_.clear();
                return DataChunk(std::move(single));
            }
            if (multi_) return DataChunk(MultiDataChunk{std::move(*c)});
            total_ += static_cast<std::int64_t>(c->size());
            chunks_.push_back(std::move(*c));
            // Reaching the threshold exactly already means multipart: with 10, chunks of 4 and 6
            // bytes are queued as two parts, while 4 and 5 stay one single upload.
            if (total_ >= threshold_) {
                multi_ = true;
                for (auto& k : chunks_) queue_.push_back(std::move(k));
                chunks_.clear();
            }
        }
        Chunk out = std::move(queue_.front());
        queue_.pop_front();
        return DataChunk(MultiDataChunk{std::move(out)});
    }

private:
    base::runtime::SourcePtr upstream_;
    std::int64_t threshold_;
    bool multi_;
    std::vector<Chunk> chunks_;
    std::int64_t total_ = 0;
    std::deque<Chunk> queue_;
    bool ended_ = false;
};

}  // namespace

SingleMultiDataStage::SingleMultiDataStage(std::int32_t useMultiPartUploadFrom, std::set<model::Region> regions)
    : useMultiPartUploadFrom_(useMultiPartUploadFrom), regions_(std::move(regions)) {
    if (useMultiPartUploadFrom < 0) throw std::invalid_argument("requirement failed: threshold must not be negative");
}

DataChunkSourcePtr SingleMultiDataStage::apply(base::runtime::SourcePtr upstream) const {
    return std::make_unique<SingleMultiSource>(std::move(upstream), useMultiPartUploadFrom_, regions_.size() >= 2);
}

}  // namespace ostrel::platform::data::client
