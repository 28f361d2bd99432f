// The libcurl entry points the HTTP client calls, forwarded to libcurl mapped on first use. The executable does not
// depend on libcurl: runs that make no request never map it, nor the TLS, compression, name-lookup and
// authentication libraries it brings, and a machine without it fails only when a request is made (HttpError).
#include <curl/curl.h>

#include <cstdarg>

#include "base/http/LoadedLibrary.h"

namespace {

struct CurlApi {
    decltype(&::curl_global_init) globalInit;
    decltype(&::curl_share_init) shareInit;
    decltype(&::curl_share_setopt) shareSetopt;
    decltype(&::curl_easy_init) easyInit;
    decltype(&::curl_easy_reset) easyReset;
    decltype(&::curl_easy_cleanup) easyCleanup;
    decltype(&::curl_easy_setopt) easySetopt;
    decltype(&::curl_easy_getinfo) easyGetinfo;
    decltype(&::curl_easy_perform) easyPerform;
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_slist_append) slistAppend;
    decltype(&::curl_slist_free_all) slistFreeAll;
};

template <class Function>
void resolve(Function& function, const base::http::LoadedLibrary& library, std::size_t index) {
    function = reinterpret_cast<Function>(library.symbol(index));
}

CurlApi load() {
    // The order of the names is the order of the fields above; the library stays mapped once loaded.
    const base::http::LoadedLibrary library(
        "libcurl.so.4", {"curl_global_init", "curl_share_init", "curl_share_setopt", "curl_easy_init",
                         "curl_easy_reset", "curl_easy_cleanup", "curl_easy_setopt", "curl_easy_getinfo",
                         "curl_easy_perform", "curl_easy_strerror", "curl_slist_append", "curl_slist_free_all"});
    CurlApi api{};
    std::size_t index = 0;
    resolve(api.globalInit, library, index++);
    resolve(api.shareInit, library, index++);
    resolve(api.shareSetopt, library, index++);
    resolve(api.easyInit, library, index++);
    resolve(api.easyReset, library, index++);
    resolve(api.easyCleanup, library, index++);
    resolve(api.easySetopt, library, index++);
    resolve(api.easyGetinfo, library, index++);
    resolve(api.easyPerform, library, index++);
    resolve(api.easyStrerror, library, index++);
    resolve(api.slistAppend, library, index++);
    resolve(api.slistFreeAll, library, index++);
    return api;
}

// Loaded once, by the first caller; a failed load is tried again by the next one.
const CurlApi& curl() {
    static const CurlApi api = load();
    return api;
}

// A function pointer of any type: every function pointer travels through `...` the same way.
using AnyFunction = void (*)();

}  // namespace

// The signatures are libcurl's own, which ends its named parameters with an enum and reads the rest with va_start
// after it just like these forwarders; Clang warns about that promotion.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
    return curl().globalInit(flags);
}

CURLSH* curl_share_init(void) {
    return curl().shareInit();
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    const CurlApi& api = curl();
    std::va_list args;
    va_start(args, option);
    CURLSHcode result;
    switch (option) {
        case CURLSHOPT_SHARE:
        case CURLSHOPT_UNSHARE:
            result = api.shareSetopt(share, option, va_arg(args, int));
            break;
        case CURLSHOPT_LOCKFUNC:
            result = api.shareSetopt(share, option, va_arg(args, curl_lock_function));
            break;
        case CURLSHOPT_UNLOCKFUNC:
            result = api.shareSetopt(share, option, va_arg(args, curl_unlock_function));
            break;
        case CURLSHOPT_USERDATA:
            result = api.shareSetopt(share, option, va_arg(args, void*));
            break;
        default:
            result = CURLSHE_BAD_OPTION;
            break;
    }
    va_end(args);
    return result;
}

CURL* curl_easy_init(void) {
    return curl().easyInit();
}

void curl_easy_reset(CURL* handle) {
    curl().easyReset(handle);
}

void curl_easy_cleanup(CURL* handle) {
    // No handle exists before the library is loaded: nothing to load for a null one.
    if (handle) curl().easyCleanup(handle);
}

// The type of the third argument follows from the option's number range, as libcurl numbers its options.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlApi& api = curl();
    std::va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = api.easySetopt(handle, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = api.easySetopt(handle, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = api.easySetopt(handle, option, va_arg(args, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = api.easySetopt(handle, option, va_arg(args, curl_off_t));
    } else {
        result = api.easySetopt(handle, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}

// Every piece of information is written through a pointer, whatever its type.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const CurlApi& api = curl();
    std::va_list args;
    va_start(args, info);
    CURLcode result = api.easyGetinfo(handle, info, va_arg(args, void*));
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    return curl().easyPerform(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    return curl().easyStrerror(code);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return curl().slistAppend(list, text);
}

void curl_slist_free_all(curl_slist* list) {
    // An empty list was never built by the library: nothing to load for it.
    if (list) curl().slistFreeAll(list);
}

}  // extern "C"
