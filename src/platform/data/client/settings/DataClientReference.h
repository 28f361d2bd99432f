#pragma once

namespace ostrel::platform::data::client {

// Adds the data client's reference configuration (under "ostrel.platform.data-client") to the program's
// reference texts; call before the configuration is loaded. Idempotent.
void registerDataClientReference();
// Reads that text ahead, without adding it (base::config::ReferenceConfig::prepare): for a thread with time to
// spare before the data client's settings are first loaded.
void prepareDataClientReference();

}  // namespace ostrel::platform::data::client
