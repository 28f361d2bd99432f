#pragma once

namespace qev {

// From here on, OpenSSL initialisation requests go straight to OpenSSL (those made while the program loaded were
// held back until the first of them).
void startTlsOnDemand();

}  // namespace qev
