#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base::http {

// Failures of an exchange. Every one derives from HttpError so that callers can catch "no answer" at once.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The connection could not be established (refused, unreachable, host name not resolved).
class ConnectError : public HttpError {
public:
    using HttpError::HttpError;
};
// A connect, request or inactivity time-out ran out.
class TimeoutError : public HttpError {
public:
    using HttpError::HttpError;
};
// TLS handshake, peer verification or pinning failed.
class TlsError : public HttpError {
public:
    using HttpError::HttpError;
};
// The proxy could not be reached, refused the tunnel or asked for credentials it did not get.
class ProxyError : public HttpError {
public:
    using HttpError::HttpError;
};
// The peer broke the HTTP rules: empty or malformed reply, connection reset mid-exchange.
class ProtocolError : public HttpError {
public:
    using HttpError::HttpError;
};
// A redirect was refused: scheme downgrade, unsupported scheme, too many or circular redirects.
class RedirectError : public HttpError {
public:
    using HttpError::HttpError;
};

// Headers in order of arrival; lookups ignore letter case, names keep theirs. Copies share one list until one of
// them changes it: an answer passes through several stages, each holding a copy.
class Headers {
public:
    struct Entry {
        std::string name;
        std::string value;
    };

    Headers() = default;
    Headers(const Headers& other) noexcept : list_(other.list_) {
        if (list_ != nullptr) list_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Headers(Headers&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
    Headers& operator=(Headers other) noexcept {
        std::swap(list_, other.list_);
        return *this;
    }
    ~Headers() { release(); }

    void add(std::string name, std::string value) { own().push_back({std::move(name), std::move(value)}); }
    // Replaces every header of that name by one.
    void set(std::string name, std::string value);
    void remove(std::string_view name);
    std::optional<std::string> get(std::string_view name) const;
    std::vector<std::string> getAll(std::string_view name) const;
    bool contains(std::string_view name) const { return get(name).has_value(); }
    const std::vector<Entry>& entries() const;
    bool empty() const { return list_ == nullptr || list_->entries.empty(); }

private:
    struct List {
        std::atomic<std::size_t> refs{1};
        std::vector<Entry> entries;
    };
    // The entries of this copy alone, to change.
    std::vector<Entry>& own();
    void release() noexcept;

    List* list_ = nullptr;
};

// base::text::equalsIgnoreCase, kept while callers outside src/base move to it.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// A pull source of the request body: fills up to `size` bytes and returns how many; 0 ends the body.
using BodySource = std::function<std::size_t(char* buffer, std::size_t size)>;
// Receives the response body as it arrives.
using BodySink = std::function<void(const char* data, std::size_t size)>;

struct Request {
    std::string method = "GET";
    std::string url;
    Headers headers;
    std::string body;  // used when bodySource and sharedBody are empty
    // A body shared with the caller, sent from where it lies (never copied); used instead of `body` when set.
    std::shared_ptr<const std::string> sharedBody;
    BodySource bodySource;                   // streamed body (not replayed on redirects)
    std::optional<std::int64_t> bodyLength;  // length of a streamed body, when known
    BodySink sink;                           // when set, the response body is streamed to it and not kept
    // When set, called once with the status and headers of the answer that is handed back (not of a followed
    // redirect), before its first body byte reaches `sink`; lets a streaming caller act on them early.
    std::function<void(int status, const Headers& headers)> onHead;
    // When set, called each time libcurl has handed `sink` what it read from the connection while there was more to
    // read (it splits that into pieces of at most 16 KiB), so that a sink can gather the pieces and pass them on
    // together. Not called at the end of the body: the caller passes on what is left once `execute` returns.
    std::function<void()> sinkFlush;
    // When set, asked before each body piece reaches `sink`: true keeps the piece in libcurl and pauses the
    // transfer until the exchange is driven again (by Exchange::drive; HttpClient::execute never sets it).
    std::function<bool()> holdBody;
};

struct Response {
    int status = 0;
    Headers headers;
    std::string body;
    bool hasBody = false;  // false when the answer carried no body bytes
    std::string effectiveUrl;
    int redirects = 0;
    std::string reason;  // the reason phrase of the status line, empty when the server sent none
};

// The one proxy settings type of every layer: the command line's proxy and the data client's settings convert to it.
struct ProxySettings {
    std::string host;
    int port = 0;
    std::optional<std::string> username;
    std::optional<std::string> password;

    bool operator==(const ProxySettings&) const = default;
};

struct TlsSettings {
    std::string caFile;  // trust store: a PEM bundle; empty = system default
    std::string caDir;   // trust store: a hashed certificate folder; empty = system default
    // Pinned public keys, as libcurl takes them: "sha256//BASE64[;sha256//BASE64]" or a PEM/DER key file.
    std::string pinnedPublicKey;
};

struct ClientSettings {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds requestTimeout{0};     // whole exchange; 0 = none
    std::chrono::milliseconds inactivityTimeout{0};  // longest wait without data; 0 = none
    bool followRedirects = true;
    int maxRedirects = 50;
    bool decompress = true;
    std::optional<ProxySettings> proxy;
    TlsSettings tls;
    std::string userAgent;
    // The most body bytes libcurl reads from the connection at once; 0 = libcurl's default (16 KiB).
    std::size_t receiveBufferSize = 0;
    // Idle connections the shared cache keeps when a transfer ends; 0 = libcurl's default (5). Clients that run more
    // transfers than that at once set it to their concurrency, so that their connections are reused.
    std::size_t idleConnections = 0;
    // HTTP/1.1 only, also where TLS could negotiate a newer protocol.
    bool http11Only = false;
    // Redirects are followed to https addresses only.
    bool httpsRedirectsOnly = false;
    // The proxy credentials are sent only once the proxy asked for them with a 407.
    bool proxyCredentialsOnChallenge = false;
};

// The one HTTP client of the program. Thread-safe: one client may run requests from several threads. All clients
// share one connection cache, so consecutive requests to one origin reuse their connection.
//
// Redirects are followed by the client itself: within the same origin (scheme, host, port) as sent; to another origin
// with "Authorization", "Proxy-Authorization" and "Cookie" removed; from https to http never.
class HttpClient {
public:
    explicit HttpClient(ClientSettings settings = {});

    const ClientSettings& settings() const { return settings_; }

    Response execute(const Request& request) const;

private:
    ClientSettings settings_;
};

// One exchange of a request and its answer, driven step by step by its caller. No redirect is followed: a
// redirect's answer is handed back like any other. Between two calls of drive() it may change threads; it is
// never driven by two threads at once.
class Exchange {
public:
    // `request` must outlive the exchange; nothing is sent before the first drive(). Runs with the settings of
    // `client`, except that redirects are not followed.
    Exchange(const HttpClient& client, const Request& request);
    ~Exchange();  // a transfer that has not ended is abandoned (its connection is not reused)
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    // Drives the transfer until it ends (true) or until `leave` holds after a step (false). `leave` is asked after
    // every step, and as soon as wake() is called while the exchange waits for the network. A body piece held by
    // `holdBody` is delivered first when driving resumes.
    // With `until`, the wait for the network ends at that time at the latest, and `leave` is asked then.
    bool drive(const std::function<bool()>& leave = nullptr,
               std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);
    // Makes a waiting drive() ask `leave` again; any thread may call it at any time, also when nothing drives.
    void wake();
    // The answer of an ended exchange; throws what HttpClient::execute throws for the same outcome (an exception
    // thrown by a callback first). Called once.
    Response finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Percent-encodes one value as a single path segment: unreserved characters stay, everything else (including "/")
// is encoded; the segments "." and ".." become "%2E" and "%2E%2E" so they never act as dot segments.
std::string encodePathSegment(std::string_view value);

// Masks the values of known secret fields in a JSON or form text (keys listed in secretFieldNames(), compared once
// their JSON escapes or percent-encoding are decoded).
std::string maskSecrets(std::string_view text);
// The value shown for a header in the request log: masked for credentials headers.
std::string maskHeaderValue(std::string_view name, std::string_view value);
const std::vector<std::string>& secretFieldNames();

// The one request/response logging hook. Lines reaching it are already masked. Without a hook, lines go to the debug
// level of the program's logger.
using LogHook = std::function<void(const std::string& line)>;
void setLogHook(LogHook hook);
// Whether request bodies are written to the log (they are masked); off by default.
void setLogBodies(bool on);
bool logBodies();

// Counters of the shared connection cache, for diagnostics and tests.
struct ConnectionStats {
    std::int64_t connectsMade = 0;  // new connections opened
};
ConnectionStats connectionStats();

// Maps the transfer library and sets it up on a thread of its own, for a run that is about to make requests: the
// first request then finds it ready instead of waiting for it (milliseconds of every run). Returns at once; calls
// after the first do nothing. A library that cannot be loaded fails the first request as before.
void prepareTransfers();
// Waits for the set-up of prepareTransfers, if one was begun: a run that began it calls this before it returns
// from `main`, whose exit handlers must not meet the set-up under way.
void awaitPreparedTransfers();

}  // namespace base::http
