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
    decltype(&::curl_easy_strerror) easyStrerror;
    decltype(&::curl_easy_pause) easyPause;
    decltype(&::curl_multi_init) multiInit;
    decltype(&::curl_multi_cleanup) multiCleanup;
    decltype(&::curl_multi_setopt) multiSetopt;
    decltype(&::curl_multi_add_handle) multiAddHandle;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle;
    decltype(&::curl_multi_perform) multiPerform;
    decltype(&::curl_multi_poll) multiPoll;
    decltype(&::curl_multi_wakeup) multiWakeup;
    decltype(&::curl_multi_info_read) multiInfoRead;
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
        "libcurl.so.4",
        {"curl_global_init",   "curl_share_init",       "curl_share_setopt",        "curl_easy_init",
         "curl_easy_reset",    "curl_easy_cleanup",     "curl_easy_setopt",         "curl_easy_getinfo",
         "curl_easy_strerror", "curl_easy_pause",       "curl_multi_init",          "curl_multi_cleanup",
         "curl_multi_setopt",  "curl_multi_add_handle", "curl_multi_remove_handle", "curl_multi_perform",
         "curl_multi_poll",    "curl_multi_wakeup",     "curl_multi_info_read",     "curl_slist_append",
         "curl_slist_free_all"});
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
    resolve(api.easyStrerror, library, index++);
    resolve(api.easyPause, library, index++);
    resolve(api.multiInit, library, index++);
    resolve(api.multiCleanup, library, index++);
    resolve(api.multiSetopt, library, index++);
    resolve(api.multiAddHandle, library, index++);
    resolve(api.multiRemoveHandle, library, index++);
    resolve(api.multiPerform, library, index++);
    resolve(api.multiPoll, library, index++);
    resolve(api.multiWakeup, library, index++);
    resolve(api.multiInfoRead, library, index++);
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

// Passes the third argument of a setopt call on with the type its option's number range gives it, as libcurl numbers
// the options of easy and multi handles alike.
template <class Result, class Handle, class Option>
Result forwardOption(Result (*setopt)(Handle*, Option, ...), Handle* handle, Option option, std::va_list& args) {
    if (option < CURLOPTTYPE_OBJECTPOINT) return setopt(handle, option, va_arg(args, long));
    if (option < CURLOPTTYPE_FUNCTIONPOINT) return setopt(handle, option, va_arg(args, void*));
    if (option < CURLOPTTYPE_OFF_T) return setopt(handle, option, va_arg(args, AnyFunction));
    if (option < CURLOPTTYPE_BLOB) return setopt(handle, option, va_arg(args, curl_off_t));
    return setopt(handle, option, va_arg(args, void*));
}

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

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const CurlApi& api = curl();
    std::va_list args;
    va_start(args, option);
    CURLcode result = forwardOption(api.easySetopt, handle, option, args);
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

const char* curl_easy_strerror(CURLcode code) {
    return curl().easyStrerror(code);
}

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
    return curl().easyPause(handle, bitmask);
}

CURLM* curl_multi_init(void) {
    return curl().multiInit();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    // No multi handle exists before the library is loaded: nothing to load for a null one.
    return multi ? curl().multiCleanup(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
    const CurlApi& api = curl();
    std::va_list args;
    va_start(args, option);
    CURLMcode result = forwardOption(api.multiSetopt, multi, option, args);
    va_end(args);
    return result;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    return curl().multiAddHandle(multi, handle);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    return curl().multiRemoveHandle(multi, handle);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return curl().multiPerform(multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready) {
    return curl().multiPoll(multi, extra, extraCount, timeoutMs, ready);
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    return curl().multiWakeup(multi);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    return curl().multiInfoRead(multi, queued);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return curl().slistAppend(list, text);
}

void curl_slist_free_all(curl_slist* list) {
    // An empty list was never built by the library: nothing to load for it.
    if (list) curl().slistFreeAll(list);
}

}  // extern "C"
