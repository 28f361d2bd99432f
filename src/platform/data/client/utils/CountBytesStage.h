#pragma once

#include <cstdint>

#include "platform/data/client/utils/StageRun.h"

namespace ostrel::platform::data::client {

// Forwards the stream unchanged; each run yields the total number of bytes once the stream has ended.
class CountBytesStage {
public:
    StageRun<std::int64_t> apply(base::runtime::SourcePtr upstream) const;
};

}  // namespace ostrel::platform::data::client
