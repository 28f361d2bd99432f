#include "platform/data/client/facade/StreamType.h"

namespace ostrel::platform::data::client::facade {

const char* label(ConnectorType type) {
    return type == ConnectorType::Consumer ? "consumer" : "producer";
}

}  // namespace ostrel::platform::data::client::facade
