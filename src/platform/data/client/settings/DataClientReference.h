#pragma once

namespace ostrel::platform::data::client {

// Adds the data client's reference configuration (under "ostrel.platform.data-client") to the program's
// reference texts; call before the configuration is loaded. Idempotent.
void registerDataClientReference();

// The path of the connection-pool settings inside every request-executor section.
inline constexpr const char* HostConnectionPoolPath = "host-connection-pool";

}  // namespace ostrel::platform::data::client
