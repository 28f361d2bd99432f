#pragma once

namespace qev {

// From here on, OpenSSL initialisation requests go straight to OpenSSL (those made while the program loaded were
// held back until the first of them).
void startTlsOnDemand();

// While one lives, the OpenSSL initialisation requests of its thread are held back again, as while the program
// loaded: a library mapped on first use that sets OpenSSL up as it loads leaves that to the first use of TLS.
class HeldTlsInit {
public:
    HeldTlsInit();
    ~HeldTlsInit();
    HeldTlsInit(const HeldTlsInit&) = delete;
    HeldTlsInit& operator=(const HeldTlsInit&) = delete;
};

}  // namespace qev
