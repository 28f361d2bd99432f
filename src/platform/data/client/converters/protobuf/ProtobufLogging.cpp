/*
 * Runs the held initialisers, then removes the log handler, under one flag: threads arriving
 * during the first call wait until both steps are done.
 */
#include "platform/data/client/converters/protobuf/ProtobufLogging.h"

#include <google/protobuf/stubs/logging.h>

#include <mutex>

#include "base/runtime/HeldInitialisers.h"

namespace ostrel::platform::data::client::converters::protobuf {

void startProtobuf() {
    static std::once_flag once;
    std::call_once(once, [] {
        base::runtime::runHeldInitialisers();
        google::protobuf::SetLogHandler(nullptr);
    });
}

}  // namespace ostrel::platform::data::client::converters::protobuf
