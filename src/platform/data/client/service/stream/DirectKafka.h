#pragma once

#include <memory>

#include "base/config/Config.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/service/stream/StreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

// A component that publishes to and consumes from the Kafka topics behind stream layers. No such component is part
// of this system: the stream connectors always use the HTTP stream API.
class DirectKafka {
public:
    virtual ~DirectKafka() = default;
};

// The component named by "stream.kafka.implementation" of the data client configuration, built with the "stream"
// section, the provider, the retry policy and the execution context. Throws UnsupportedOperationException without the
// key, and for any name, as no component can be loaded by name here.
std::shared_ptr<DirectKafka> directKafka(const base::config::Config& dataClientConfiguration,
                                         std::shared_ptr<StreamConfigProvider> streamConfigProvider,
                                         const RetryPolicyType& retryPolicy,
                                         ClientExecutionContext clientExecutionContext);

}  // namespace ostrel::platform::data::client::service::stream
