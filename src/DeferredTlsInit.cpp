// The HTTP server library initialises OpenSSL in its load-time constructor (error strings, the configuration file):
// about 1.5 MiB and a file read that every run paid, though most runs use no TLS at all. The executable's definition
// of that entry point is found before OpenSSL's: a call made before `main` is remembered, and its options join the
// first call made once the program runs (libcurl's when it is mapped, or the server's own before its first TLS
// context), which goes on to OpenSSL's.
#include <dlfcn.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>

#include "DeferredTlsInit.h"

namespace {

std::atomic<bool> running{false};
std::atomic<std::uint64_t> deferred{0};

using InitSsl = int (*)(std::uint64_t, const OPENSSL_INIT_SETTINGS*);

InitSsl openSslInit() {
    static const InitSsl found = [] {
        void* f = dlvsym(RTLD_NEXT, "OPENSSL_init_ssl", "OPENSSL_3.0.0");
        if (!f) f = dlsym(RTLD_NEXT, "OPENSSL_init_ssl");
        return reinterpret_cast<InitSsl>(f);
    }();
    return found;
}

}  // namespace

extern "C" int OPENSSL_init_ssl(std::uint64_t opts, const OPENSSL_INIT_SETTINGS* settings) {
    if (!running.load(std::memory_order_acquire) && settings == nullptr) {
        deferred.fetch_or(opts);
        return 1;
    }
    InitSsl init = openSslInit();
    return init ? init(opts | deferred.exchange(0), settings) : 0;
}

namespace qev {

void startTlsOnDemand() { running.store(true, std::memory_order_release); }

}  // namespace qev
