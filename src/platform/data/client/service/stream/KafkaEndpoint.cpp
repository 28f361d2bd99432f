/*
 * Renders a broker address in the host:port form that the embedded provider's parseEndpoint reads.
 */
#include "platform/data/client/service/stream/KafkaEndpoint.h"

namespace ostrel::platform::data::client::service::stream {

std::string KafkaEndpoint::toString() const {
    return hostname + ":" + std::to_string(port);
}

}  // namespace ostrel::platform::data::client::service::stream
