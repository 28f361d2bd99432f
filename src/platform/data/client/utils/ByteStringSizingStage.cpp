#include "platform/data/client/utils/ByteStringSizingStage.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace ostrel::platform::data::client {

using base::runtime::Chunk;

namespace {

class SizingSource final : public base::runtime::StageSource {
public:
    SizingSource(base::runtime::SourcePtr upstream, std::size_t minimum, std::size_t maximum)
        : StageSource(std::move(upstream)), minimum_(minimum), maximum_(maximum) {}

    std::optional<Chunk> next() override {
        while (queue_.empty()) {
            if (ended_) return std::nullopt;
            auto c = upstream().next();
            if (!c) {
                ended_ = true;
                if (buffer_.empty()) return std::nullopt;
                queue_.push_back(std::move(buffer_));
                buffer_.clear();
                break;
            }
            if (buffer_.empty()) {
                buffer_ = std::move(*c);
            } else {
                // Grown once to a whole chunk: growing by doubling would copy the bytes gathered so far again at
                // every step, into memory new each time.
                if (buffer_.capacity() < buffer_.size() + c->size()) {
                    buffer_.reserve(std::max(maximum_, buffer_.size() + c->size()));
                }
                buffer_.insert(buffer_.end(), c->begin(), c->end());
            }
            if (buffer_.size() < minimum_) continue;
            std::size_t offset = 0;
            while (buffer_.size() - offset > maximum_) {
                auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(offset);
                queue_.emplace_back(from, from + static_cast<std::ptrdiff_t>(maximum_));
                offset += maximum_;
            }
            if (buffer_.size() - offset >= minimum_) {
                if (offset == 0) {
                    queue_.push_back(std::move(buffer_));
                } else {
                    queue_.emplace_back(buffer_.begin() + static_cast<std::ptrdiff_t>(offset), buffer_.end());
                }
                buffer_.clear();
            } else if (offset > 0) {
                buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(offset));
            }
        }
        Chunk out = std::move(queue_.front());
        queue_.pop_front();
        return out;
    }

private:
    std::size_t minimum_;
    std::size_t maximum_;
    Chunk buffer_;
    std::deque<Chunk> queue_;
    bool ended_ = false;
};

}  // namespace

ByteStringSizingStage::ByteStringSizingStage(std::int32_t minimumSize, std::int32_t maximumSize)
    : minimumSize_(minimumSize), maximumSize_(maximumSize) {
    if (minimumSize < 1 || maximumSize < minimumSize) {
        throw std::invalid_argument("requirement failed: chunk sizes must be positive and minimumSize <= maximumSize");
    }
}

base::runtime::SourcePtr ByteStringSizingStage::apply(base::runtime::SourcePtr upstream) const {
    return std::make_unique<SizingSource>(std::move(upstream), static_cast<std::size_t>(minimumSize_),
                                          static_cast<std::size_t>(maximumSize_));
}

}  // namespace ostrel::platform::data::client
