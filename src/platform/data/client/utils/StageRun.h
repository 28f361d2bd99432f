#pragma once

#include "base/runtime/Future.h"
#include "base/runtime/Source.h"

namespace ostrel::platform::data::client {

// One run of a stage that yields a value: the stream to pull and the value, known once the stream has ended.
// An upstream failure fails both; a stream dropped before its end fails the value with CancelledException.
template <class T>
struct StageRun {
    base::runtime::SourcePtr source;
    base::runtime::Future<T> value;
};

}  // namespace ostrel::platform::data::client
