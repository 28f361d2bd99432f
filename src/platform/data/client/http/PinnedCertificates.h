#pragma once

namespace ostrel::platform::data::client {

// The name of the reference text that holds the pinned root certificates.
inline constexpr const char* PinnedCertificatesResource = "ostrel-cacerts.conf";

// Adds the pinned public root certificates to the program's reference configuration under
// "ostrel.platform.data-client.ssl-config.trustStore". Idempotent; call before the configuration is loaded.
void registerPinnedCertificates();

}  // namespace ostrel::platform::data::client
