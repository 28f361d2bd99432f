#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/data/client/service/stream/DirectKafka.h"

namespace ostrel::platform::data::client::facade {

// The role that asks for a stream connector.
enum class ConnectorType { Consumer, Producer };

// "consumer" or "producer".
const char* label(ConnectorType type);

// The HTTP stream API (the stream and ingest clients).
struct HttpSupport {
    bool operator==(const HttpSupport&) const = default;
};

// The direct connector.
struct KafkaSupport {
    std::shared_ptr<service::stream::DirectKafka> directKafka;
    bool operator==(const KafkaSupport&) const = default;
};

// The connector selected for a role.
using StreamType = std::variant<HttpSupport, KafkaSupport>;

}  // namespace ostrel::platform::data::client::facade
