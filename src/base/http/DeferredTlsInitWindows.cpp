// Windows: TLS is Schannel's (libcurl) and the HTTP server library has none of its own, so no OpenSSL
// initialisation is ever held back.
#include "base/http/DeferredTlsInit.h"

namespace qev {

void startTlsOnDemand() {}

HeldTlsInit::HeldTlsInit() = default;

HeldTlsInit::~HeldTlsInit() = default;

}  // namespace qev
