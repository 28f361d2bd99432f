#pragma once

#include "base/runtime/Future.h"

// The runtime's future types, named unqualified in every layer of the data client.
namespace ostrel::platform::data::client {

using base::runtime::Future;
using base::runtime::Promise;
using base::runtime::Unit;

}  // namespace ostrel::platform::data::client
