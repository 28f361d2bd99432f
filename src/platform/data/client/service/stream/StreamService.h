#pragma once

#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/service/stream/StreamMessage.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::stream {

// The stream API v2: subscribe, then consume and commit (in any order, also overlapping), unsubscribe last.
class StreamService {
public:
    virtual ~StreamService() = default;
    // `autoOffsetReset`: the word of the consumer's start position ("earliest" or "latest").
    virtual Future<StreamSubscription> subscribe(const zri::ZRI& zri, const std::string& layer,
                                                 const std::string& groupName, const std::string& autoOffsetReset,
                                                 const std::string& consumerId) = 0;
    virtual Future<std::vector<StreamMessage>> consume(const StreamSubscription& subscription) = 0;
    virtual Future<Unit> commit(const StreamSubscription& subscription, const CommitOffsets& offsets) = 0;
    virtual Future<Unit> unsubscribe(const StreamSubscription& subscription) = 0;
};

}  // namespace ostrel::platform::data::client::service::stream
