#pragma once

#include <cstdint>

#include "base/runtime/Source.h"

namespace ostrel::platform::data::client {

// Re-cuts a byte stream into chunks of `minimumSize` to `maximumSize` bytes (all but the last); the bytes out are
// the bytes in, in order. Holds at most `maximumSize` - 1 bytes plus one incoming chunk and its slices.
class ByteStringSizingStage {
public:
    ByteStringSizingStage(std::int32_t minimumSize, std::int32_t maximumSize);
    base::runtime::SourcePtr apply(base::runtime::SourcePtr upstream) const;
    std::int32_t minimumSize() const { return minimumSize_; }
    std::int32_t maximumSize() const { return maximumSize_; }

private:
    std::int32_t minimumSize_;
    std::int32_t maximumSize_;
};

}  // namespace ostrel::platform::data::client
