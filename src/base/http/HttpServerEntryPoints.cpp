// The HTTP server library's entry points that the program calls, forwarded to the library mapped on first use: the
// executable does not depend on it, so runs that serve nothing over a socket never map it, nor the TLS and
// compression libraries it brings (together more than half of every start-up). Part of the executable only: the
// libraries keep linking the server library for the tests.
//
// The library is C++: each member function below is defined here and calls the library's own definition, found by
// its symbol, as a function that takes the object first (the calling convention of a member function). The
// constructor and destructor cannot be defined that way (a definition would build or destroy the members a second
// time), so they are plain functions under the library's symbols; so is the class's type information, which the
// server subclass's own refers to.
#include <cxxabi.h>
#include <httplib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/http/DeferredTlsInit.h"
#include "base/http/LoadedLibrary.h"

namespace {

// Every entry point, with its symbol, listed once: the table's indexes, the names looked up and their order follow.
#define QEV_HTTPLIB_ENTRY_POINTS(X)                                                                                    \
    X(ServerConstruct, "_ZN7httplib6ServerC2Ev")                                                                       \
    X(ServerDestroy, "_ZN7httplib6ServerD2Ev")                                                                         \
    X(ServerIsValid, "_ZNK7httplib6Server8is_validEv")                                                                 \
    X(ServerIsRunning, "_ZNK7httplib6Server10is_runningEv")                                                            \
    X(ServerGet,                                                                                                       \
      "_ZN7httplib6Server3GetERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvRKNS_7RequestERNS_"  \
      "8ResponseEEE")                                                                                                  \
    X(ServerOptions,                                                                                                   \
      "_ZN7httplib6Server7OptionsERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvRKNS_"           \
      "7RequestERNS_8ResponseEEE")                                                                                     \
    X(ServerPost,                                                                                                      \
      "_ZN7httplib6Server4PostERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvRKNS_7RequestERNS_" \
      "8ResponseERKNS_13ContentReaderEEE")                                                                             \
    X(ServerPut,                                                                                                       \
      "_ZN7httplib6Server3PutERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvRKNS_7RequestERNS_"  \
      "8ResponseERKNS_13ContentReaderEEE")                                                                             \
    X(ServerPatch,                                                                                                     \
      "_ZN7httplib6Server5PatchERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvRKNS_"             \
      "7RequestERNS_"                                                                                                  \
      "8ResponseERKNS_13ContentReaderEEE")                                                                             \
    X(ServerDelete,                                                                                                    \
      "_ZN7httplib6Server6DeleteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESt8functionIFvRKNS_"            \
      "7RequestERNS_"                                                                                                  \
      "8ResponseERKNS_13ContentReaderEEE")                                                                             \
    X(ServerSetErrorHandler,                                                                                           \
      "_ZN7httplib6Server17set_error_handlerESt8functionIFNS0_15HandlerResponseERKNS_7RequestERNS_8ResponseEEE")       \
    X(ServerSetLogger, "_ZN7httplib6Server10set_loggerESt8functionIFvRKNS_7RequestERKNS_8ResponseEEE")                 \
    X(ServerSetTcpNodelay, "_ZN7httplib6Server15set_tcp_nodelayEb")                                                    \
    X(ServerSetKeepAliveMaxCount, "_ZN7httplib6Server24set_keep_alive_max_countEm")                                    \
    X(ServerSetKeepAliveTimeout, "_ZN7httplib6Server22set_keep_alive_timeoutEl")                                       \
    X(ServerSetReadTimeout, "_ZN7httplib6Server16set_read_timeoutEll")                                                 \
    X(ServerSetWriteTimeout, "_ZN7httplib6Server17set_write_timeoutEll")                                               \
    X(ServerStop, "_ZN7httplib6Server4stopEv")                                                                         \
    X(ServerProcessRequest, "_ZN7httplib6Server15process_requestERNS_6StreamEbRbRKSt8functionIFvRNS_7RequestEEE")

enum Entry : std::size_t {
#define QEV_HTTPLIB_INDEX(entry, symbol) entry,
    QEV_HTTPLIB_ENTRY_POINTS(QEV_HTTPLIB_INDEX)
#undef QEV_HTTPLIB_INDEX
};

std::unique_ptr<const base::http::LoadedLibrary> load() {
    // The library sets OpenSSL up as it loads; that waits for the first use of TLS, as at start-up.
    const qev::HeldTlsInit held;
    try {
#define QEV_HTTPLIB_SYMBOL(entry, symbol) symbol,
        return std::unique_ptr<const base::http::LoadedLibrary>(
            new base::http::LoadedLibrary(QEV_HTTPLIB_SONAME, {QEV_HTTPLIB_ENTRY_POINTS(QEV_HTTPLIB_SYMBOL)}));
#undef QEV_HTTPLIB_SYMBOL
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Cannot run an HTTP server: ") + e.what());
    }
}

// Loaded once, by the first caller (a server's construction); a failed load is tried again by the next one.
const base::http::LoadedLibrary& library() {
    static const std::unique_ptr<const base::http::LoadedLibrary> loaded = load();
    return *loaded;
}

template <class Function>
Function entry(Entry index) {
    return reinterpret_cast<Function>(library().symbol(index));
}

// The type of a function that takes the object first, for a member function's type.
template <class>
struct Unbound;
template <class R, class C, class... A>
struct Unbound<R (C::*)(A...)> {
    using type = R (*)(C*, A...);
};
template <class R, class C, class... A>
struct Unbound<R (C::*)(A...) const> {
    using type = R (*)(const C*, A...);
};

// Calls the library's definition of a member function of type `Member` (`member`, named only to pick its overload
// and check that it exists) on `self`.
template <class Member, class Self, class... Args>
decltype(auto) forward(Member /*member*/, Entry index, Self* self, Args&&... args) {
    return entry<typename Unbound<Member>::type>(index)(self, std::forward<Args>(args)...);
}

}  // namespace

namespace qev::httplib_entry {

void constructServer(httplib::Server* self) asm("_ZN7httplib6ServerC2Ev");
void constructServer(httplib::Server* self) {
    entry<void (*)(httplib::Server*)>(ServerConstruct)(self);
}

void destroyServer(httplib::Server* self) asm("_ZN7httplib6ServerD2Ev");
void destroyServer(httplib::Server* self) {
    entry<void (*)(httplib::Server*)>(ServerDestroy)(self);
}

extern const abi::__class_type_info serverType asm("_ZTIN7httplib6ServerE");
const abi::__class_type_info serverType("N7httplib6ServerE");

}  // namespace qev::httplib_entry

namespace httplib {

bool Server::is_valid() const {
    using Member = bool (Server::*)() const;
    return forward<Member>(&Server::is_valid, ServerIsValid, this);
}

bool Server::is_running() const {
    using Member = bool (Server::*)() const;
    return forward<Member>(&Server::is_running, ServerIsRunning, this);
}

Server& Server::Get(const std::string& pattern, Handler handler) {
    using Member = Server& (Server::*)(const std::string&, Handler);
    return forward<Member>(&Server::Get, ServerGet, this, pattern, std::move(handler));
}

Server& Server::Options(const std::string& pattern, Handler handler) {
    using Member = Server& (Server::*)(const std::string&, Handler);
    return forward<Member>(&Server::Options, ServerOptions, this, pattern, std::move(handler));
}

Server& Server::Post(const std::string& pattern, HandlerWithContentReader handler) {
    using Member = Server& (Server::*)(const std::string&, HandlerWithContentReader);
    return forward<Member>(&Server::Post, ServerPost, this, pattern, std::move(handler));
}

Server& Server::Put(const std::string& pattern, HandlerWithContentReader handler) {
    using Member = Server& (Server::*)(const std::string&, HandlerWithContentReader);
    return forward<Member>(&Server::Put, ServerPut, this, pattern, std::move(handler));
}

Server& Server::Patch(const std::string& pattern, HandlerWithContentReader handler) {
    using Member = Server& (Server::*)(const std::string&, HandlerWithContentReader);
    return forward<Member>(&Server::Patch, ServerPatch, this, pattern, std::move(handler));
}

Server& Server::Delete(const std::string& pattern, HandlerWithContentReader handler) {
    using Member = Server& (Server::*)(const std::string&, HandlerWithContentReader);
    return forward<Member>(&Server::Delete, ServerDelete, this, pattern, std::move(handler));
}

Server& Server::set_error_handler(HandlerWithResponse handler) {
    using Member = Server& (Server::*)(HandlerWithResponse);
    return forward<Member>(&Server::set_error_handler, ServerSetErrorHandler, this, std::move(handler));
}

Server& Server::set_logger(Logger logger) {
    using Member = Server& (Server::*)(Logger);
    return forward<Member>(&Server::set_logger, ServerSetLogger, this, std::move(logger));
}

Server& Server::set_tcp_nodelay(bool on) {
    using Member = Server& (Server::*)(bool);
    return forward<Member>(&Server::set_tcp_nodelay, ServerSetTcpNodelay, this, on);
}

Server& Server::set_keep_alive_max_count(size_t count) {
    using Member = Server& (Server::*)(size_t);
    return forward<Member>(&Server::set_keep_alive_max_count, ServerSetKeepAliveMaxCount, this, count);
}

Server& Server::set_keep_alive_timeout(time_t sec) {
    using Member = Server& (Server::*)(time_t);
    return forward<Member>(&Server::set_keep_alive_timeout, ServerSetKeepAliveTimeout, this, sec);
}

Server& Server::set_read_timeout(time_t sec, time_t usec) {
    using Member = Server& (Server::*)(time_t, time_t);
    return forward<Member>(&Server::set_read_timeout, ServerSetReadTimeout, this, sec, usec);
}

Server& Server::set_write_timeout(time_t sec, time_t usec) {
    using Member = Server& (Server::*)(time_t, time_t);
    return forward<Member>(&Server::set_write_timeout, ServerSetWriteTimeout, this, sec, usec);
}

void Server::stop() {
    using Member = void (Server::*)();
    forward<Member>(&Server::stop, ServerStop, this);
}

bool Server::process_request(Stream& strm, bool close_connection, bool& connection_closed,
                             const std::function<void(Request&)>& setup_request) {
    using Member = bool (Server::*)(Stream&, bool, bool&, const std::function<void(Request&)>&);
    return forward<Member>(&Server::process_request, ServerProcessRequest, this, strm, close_connection,
                           connection_closed, setup_request);
}

// The members of the request and the answer are the program's own, as the library defines them: the requests that
// a process answers itself (HttpServer::answerInProcess) read and write them without mapping the library. Once it is
// mapped, the library calls its own definitions; both work on the same members.
namespace {

bool hasLineBreak(const std::string& text) {
    // As the library reads it: up to the first NUL.
    for (const char* at = text.c_str(); *at != '\0'; ++at) {
        if (*at == '\r' || *at == '\n') return true;
    }
    return false;
}

template <class Map>
std::string nthValue(const Map& map, const std::string& key, size_t id) {
    auto [at, end] = map.equal_range(key);
    for (; id > 0 && at != end; --id) ++at;
    return at != end ? at->second : std::string();
}

}  // namespace

bool Request::has_header(const std::string& key) const {
    return headers.find(key) != headers.end();
}

std::string Request::get_header_value(const std::string& key, size_t id) const {
    return nthValue(headers, key, id);
}

bool Request::has_param(const std::string& key) const {
    return params.find(key) != params.end();
}

std::string Request::get_param_value(const std::string& key, size_t id) const {
    return nthValue(params, key, id);
}

size_t Request::get_param_value_count(const std::string& key) const {
    return params.count(key);
}

bool Response::has_header(const std::string& key) const {
    return headers.find(key) != headers.end();
}

std::string Response::get_header_value(const std::string& key, size_t id) const {
    return nthValue(headers, key, id);
}

// A name or value that would break the head is left out.
void Response::set_header(const std::string& key, const std::string& val) {
    if (!hasLineBreak(key) && !hasLineBreak(val)) headers.emplace(key, val);
}

void Response::set_redirect(const std::string& url, int status_code) {
    if (hasLineBreak(url)) return;
    set_header("Location", url);
    status = status_code >= 300 && status_code < 400 ? status_code : 302;
}

void Response::set_content(const char* s, size_t n, const std::string& content_type) {
    body.assign(s, n);
    headers.erase("Content-Type");
    set_header("Content-Type", content_type);
}

void Response::set_content(const std::string& s, const std::string& content_type) {
    set_content(s.data(), s.size(), content_type);
}

void Response::set_content_provider(size_t length, const std::string& content_type, ContentProvider provider,
                                    ContentProviderResourceReleaser resource_releaser) {
    set_header("Content-Type", content_type);
    content_length_ = length;
    if (length > 0) content_provider_ = std::move(provider);
    content_provider_resource_releaser_ = std::move(resource_releaser);
    is_chunked_content_provider_ = false;
}

void Response::set_chunked_content_provider(const std::string& content_type, ContentProviderWithoutLength provider,
                                            ContentProviderResourceReleaser resource_releaser) {
    set_header("Content-Type", content_type);
    content_length_ = 0;
    // The library keeps such a provider as one that ignores the length.
    content_provider_ = [provider = std::move(provider)](size_t offset, size_t /*length*/, DataSink& sink) {
        return provider(offset, sink);
    };
    content_provider_resource_releaser_ = std::move(resource_releaser);
    is_chunked_content_provider_ = true;
}

}  // namespace httplib
