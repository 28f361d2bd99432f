#pragma once

#include <cstdint>
#include <string>

namespace ostrel::platform::data::client::service::stream {

// The address of one Kafka broker.
struct KafkaEndpoint {
    std::string hostname;
    std::int32_t port = 0;

    // "host:port".
    std::string toString() const;
    bool operator==(const KafkaEndpoint&) const = default;
};

}  // namespace ostrel::platform::data::client::service::stream
