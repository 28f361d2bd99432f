#include "platform/data/client/converters/protobuf/ProtobufLogging.h"

#include <google/protobuf/stubs/logging.h>

#include <mutex>

namespace ostrel::platform::data::client::converters::protobuf {

void quietProtobufLogs() {
    static std::once_flag once;
    std::call_once(once, [] { google::protobuf::SetLogHandler(nullptr); });
}

}  // namespace ostrel::platform::data::client::converters::protobuf
