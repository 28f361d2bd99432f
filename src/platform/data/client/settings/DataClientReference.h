#pragma once

namespace ostrel::platform::data::client {

// Adds the data client's reference configuration (under "ostrel.platform.data-client") to the program's
// reference texts; call before the configuration is loaded. Idempotent.
void registerDataClientReference();

}  // namespace ostrel::platform::data::client
