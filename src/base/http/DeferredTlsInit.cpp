// The HTTP server library initialises OpenSSL in its load-time constructor (error strings, the configuration file):
// about 1.5 MiB and a file read that every run serving local catalogs would pay, though most use no TLS at all. The
// executable's definition of that entry point is found before OpenSSL's (it is exported for that): a call made while
// requests are held (before `main`, or while such a library loads) is remembered, and its options join the first
// call made otherwise (libcurl's when it is mapped, or the server's own before its first TLS context), which goes on
// to OpenSSL's.
#include "base/http/DeferredTlsInit.h"

#include <dlfcn.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>

namespace {

std::atomic<bool> running{false};
thread_local int heldHere = 0;  // HeldTlsInit objects of this thread: other threads' requests go through
std::atomic<std::uint64_t> deferred{0};

using InitSsl = int (*)(std::uint64_t, const OPENSSL_INIT_SETTINGS*);

// OpenSSL's own definition, in libssl (mapped here when nothing has mapped it yet).
InitSsl openSslInit() {
    static const InitSsl found = [] {
        void* library = dlopen("libssl.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library) return InitSsl{};
        void* f = dlvsym(library, "OPENSSL_init_ssl", "OPENSSL_3.0.0");
        if (!f) f = dlsym(library, "OPENSSL_init_ssl");
        return reinterpret_cast<InitSsl>(f);
    }();
    return found;
}

}  // namespace

extern "C" int OPENSSL_init_ssl(std::uint64_t opts, const OPENSSL_INIT_SETTINGS* settings) {
    if ((!running.load(std::memory_order_acquire) || heldHere > 0) && settings == nullptr) {
        deferred.fetch_or(opts);
        return 1;
    }
    InitSsl init = openSslInit();
    return init ? init(opts | deferred.exchange(0), settings) : 0;
}

namespace qev {

void startTlsOnDemand() {
    running.store(true, std::memory_order_release);
}

HeldTlsInit::HeldTlsInit() {
    ++heldHere;
}

HeldTlsInit::~HeldTlsInit() {
    --heldHere;
}

}  // namespace qev
