#include "base/http/HttpClient.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/json.hpp>
#include <boost/url.hpp>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "base/http/InProcess.h"
#include "base/log/Log.h"
#include "base/log/Secrets.h"
#include "base/text/PercentEncoding.h"
#include "base/text/Text.h"

namespace base::http {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return base::text::equalsIgnoreCase(a, b);
}

void Headers::set(std::string name, std::string value) {
    remove(name);
    add(std::move(name), std::move(value));
}

void Headers::remove(std::string_view name) {
    if (!contains(name)) return;
    std::erase_if(own(), [&](const Entry& e) { return equalsIgnoreCase(e.name, name); });
}

const std::vector<Headers::Entry>& Headers::entries() const {
    static const std::vector<Entry> none;
    return list_ == nullptr ? none : list_->entries;
}

std::vector<Headers::Entry>& Headers::own() {
    // Room for the few headers a request gains on its way (user agent, signature, ids) without growing the list.
    constexpr std::size_t room = 4;
    if (list_ == nullptr) {
        list_ = new List();
        list_->entries.reserve(2 * room);
    } else if (list_->refs.load(std::memory_order_acquire) != 1) {
        // Shared: no other copy can gain a reference through this one meanwhile, so the count only falls.
        auto* copy = new List();
        copy->entries.reserve(list_->entries.size() + room);
        copy->entries.assign(list_->entries.begin(), list_->entries.end());
        release();
        list_ = copy;
    }
    return list_->entries;
}

void Headers::release() noexcept {
    if (list_ != nullptr && list_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete list_;
    list_ = nullptr;
}

std::optional<std::string> Headers::get(std::string_view name) const {
    for (const auto& e : entries()) {
        if (equalsIgnoreCase(e.name, name)) return e.value;
    }
    return std::nullopt;
}

std::vector<std::string> Headers::getAll(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& e : entries()) {
        if (equalsIgnoreCase(e.name, name)) values.push_back(e.value);
    }
    return values;
}

std::string encodePathSegment(std::string_view value) {
    if (value == ".") return "%2E";
    if (value == "..") return "%2E%2E";
    return base::text::percentEncode(value);
}

// ---- masking and the log hook -------------------------------------------------------------------------------------

namespace {
constexpr const char* kMask = "****";

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogHook& logHook() {
    static LogHook hook;
    return hook;
}
std::atomic<bool> logBodiesOn{false};
std::atomic<bool> hookSet{false};
std::atomic<std::int64_t> connectsMade{0};

const base::log::Logger& logger() {
    static const base::log::Logger instance = base::log::getLogger("HttpClient");
    return instance;
}

bool logEnabled() {
    return hookSet.load() || logger()->should_log(spdlog::level::debug);
}

void emitLog(const std::string& line) {
    std::lock_guard lock(logMutex());
    if (logHook()) {
        logHook()(base::log::redactSecrets(line));
    } else {
        logger()->debug("{}", line);
    }
}

bool isSecretField(std::string_view key) {
    for (const auto& name : secretFieldNames()) {
        if (equalsIgnoreCase(name, key)) return true;
    }
    return false;
}

// The body of a JSON string with its escapes decoded; none when it is no valid string body.
std::optional<std::string> jsonUnescape(std::string_view body) {
    std::string quoted;
    quoted.reserve(body.size() + 2);
    quoted.append(1, '"').append(body).append(1, '"');
    boost::system::error_code error;
    const auto value = boost::json::parse(quoted, error);
    if (error || !value.is_string()) return std::nullopt;
    return std::string(value.as_string());
}

// Keys are compared as they read, not as they are written: "acc\u0065ss_token" and "access%5Ftoken" are secret too.
bool isSecretJsonKey(std::string_view written) {
    const auto key = jsonUnescape(written);
    return isSecretField(key ? std::string_view(*key) : written);
}

bool isSecretFormName(std::string_view written) {
    const auto name = base::text::percentDecodeStrict(written, true);
    return isSecretField(name ? std::string_view(*name) : written);
}
}  // namespace

const std::vector<std::string>& secretFieldNames() {
    static const std::vector<std::string> names = {
        "accessKeySecret", "secret",        "password",     "clientSecret", "client_secret", "access_token",
        "accessToken",     "refresh_token", "refreshToken", "id_token",     "idToken",       "apiKey",
        "token",           "secretKey",     "keySecret",    "privateKey",   "apiKeyId"};
    return names;
}

std::string maskHeaderValue(std::string_view name, std::string_view value) {
    if (equalsIgnoreCase(name, "Authorization") || equalsIgnoreCase(name, "Proxy-Authorization") ||
        equalsIgnoreCase(name, "Cookie") || equalsIgnoreCase(name, "Set-Cookie")) {
        auto blank = value.find(' ');
        // Keep the scheme ("Bearer", "OAuth", "Basic") so that the log still says what was sent.
        if (blank != std::string_view::npos && blank < 16) return std::string(value.substr(0, blank + 1)) + kMask;
        return kMask;
    }
    return std::string(value);
}

std::string maskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '"') {
            // A JSON string: a key when a colon follows.
            std::size_t j = i + 1;
            while (j < n && text[j] != '"') j += (text[j] == '\\') ? 2 : 1;
            if (j >= n) {
                out.append(text.substr(i));
                break;
            }
            std::string_view key = text.substr(i + 1, j - i - 1);
            out.append(text.substr(i, j - i + 1));
            std::size_t k = j + 1;
            while (k < n && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
            if (k < n && text[k] == ':' && isSecretJsonKey(key)) {
                std::size_t v = k + 1;
                while (v < n && std::isspace(static_cast<unsigned char>(text[v]))) ++v;
                out.append(text.substr(j + 1, v - j - 1));
                if (v < n && text[v] == '"') {
                    std::size_t e = v + 1;
                    while (e < n && text[e] != '"') e += (text[e] == '\\') ? 2 : 1;
                    out += '"';
                    out += kMask;
                    out += '"';
                    i = std::min(e + 1, n);
                } else if (v < n && (text[v] == '[' || text[v] == '{')) {
                    // An array or object value: masked whole, up to its matching bracket.
                    std::size_t e = v;
                    int depth = 0;
                    while (e < n) {
                        const char x = text[e];
                        if (x == '"') {
                            ++e;
                            while (e < n && text[e] != '"') e += (text[e] == '\\') ? 2 : 1;
                        } else if (x == '[' || x == '{') {
                            ++depth;
                        } else if ((x == ']' || x == '}') && --depth == 0) {
                            ++e;
                            break;
                        }
                        ++e;
                    }
                    out += kMask;
                    i = std::min(e, n);
                } else {
                    // A number, boolean or null: masked up to the next delimiter (null stays).
                    std::size_t e = v;
                    while (e < n && text[e] != ',' && text[e] != '}' && text[e] != ']') ++e;
                    std::size_t end = e;  // the blanks before the delimiter stay
                    while (end > v && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
                    if (text.substr(v, end - v) != "null")
                        out += kMask;
                    else
                        out += "null";
                    i = end;
                }
                continue;
            }
            i = j + 1;
            continue;
        }
        // A form field "name=value" at the start or after "&".
        if (i == 0 || text[i - 1] == '&') {
            std::size_t eq = i;
            while (eq < n && text[eq] != '=' && text[eq] != '&' && text[eq] != '"' && text[eq] != '{') ++eq;
            if (eq < n && text[eq] == '=' && isSecretFormName(text.substr(i, eq - i))) {
                out.append(text.substr(i, eq - i + 1));
                out += kMask;
                std::size_t e = eq + 1;
                while (e < n && text[e] != '&') ++e;
                i = e;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

void setLogHook(LogHook hook) {
    std::lock_guard lock(logMutex());
    hookSet = static_cast<bool>(hook);
    logHook() = std::move(hook);
}

void setLogBodies(bool on) {
    logBodiesOn = on;
}

bool logBodies() {
    return logBodiesOn;
}

ConnectionStats connectionStats() {
    return {connectsMade.load()};
}

// ---- the shared connection cache ----------------------------------------------------------------------------------

namespace {

// An easy handle with the multi handle that runs its transfers: made, pooled and cleaned up together.
struct CurlHandles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
};

class ConnectionCache {
public:
    ConnectionCache() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &ConnectionCache::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &ConnectionCache::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    // Kept for the whole run: handles and connections are released by the process end.
    static ConnectionCache& instance() {
        static ConnectionCache* cache = new ConnectionCache();
        return *cache;
    }

    CurlHandles acquire() {
        {
            std::lock_guard lock(poolMutex_);
            if (!pool_.empty()) {
                CurlHandles handles = pool_.back();
                pool_.pop_back();
                curl_easy_reset(handles.easy);
                return handles;
            }
        }
        return {curl_easy_init(), curl_multi_init()};
    }

    void release(CurlHandles handles) {
        std::lock_guard lock(poolMutex_);
        if (pool_.size() < 64) {
            pool_.push_back(handles);
        } else {
            curl_multi_cleanup(handles.multi);
            curl_easy_cleanup(handles.easy);
        }
    }

    CURLSH* share() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<ConnectionCache*>(user)->locks_[static_cast<std::size_t>(data) % kLocks].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<ConnectionCache*>(user)->locks_[static_cast<std::size_t>(data) % kLocks].unlock();
    }

    static constexpr std::size_t kLocks = 16;
    CURLSH* share_ = nullptr;
    std::array<std::mutex, kLocks> locks_;
    std::mutex poolMutex_;
    std::vector<CurlHandles> pool_;
};

// The thread of prepareTransfers. It must have ended before the program's exit handlers run: the TLS library's own
// handler frees what the transfer library's set-up uses. The run awaits it (awaitPreparedTransfers); the program's
// end joins it too, as the last resort.
struct TransferPreparation {
    std::mutex mutex;
    std::thread thread;
    void await() {
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
    }
    ~TransferPreparation() { await(); }
};

TransferPreparation& transferPreparation() {
    static TransferPreparation preparation;
    return preparation;
}

struct HandleLease {
    CurlHandles handles;
    HandleLease() : handles(ConnectionCache::instance().acquire()) {}
    ~HandleLease() { ConnectionCache::instance().release(handles); }
    HandleLease(const HandleLease&) = delete;
    HandleLease& operator=(const HandleLease&) = delete;
};

struct HeaderList {
    curl_slist* list = nullptr;
    void add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
    ~HeaderList() { curl_slist_free_all(list); }
};

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Transfer {
    CURL* h = nullptr;
    const Request* request = nullptr;
    Response* response = nullptr;
    std::chrono::milliseconds inactivityTimeout{0};
    bool viaProxy = false;
    bool followRedirects = false;
    const std::function<bool()>* holdBody = nullptr;  // set when the request's holdBody is to be asked
    std::size_t memoryOffset = 0;
    std::exception_ptr callbackError;
    bool inactivityExpired = false;
    curl_off_t lastProgress = -1;
    std::chrono::steady_clock::time_point lastActivity;  // set when the transfer starts
    bool discardBody = false;
    bool headSent = false;
    bool held = false;                           // a body piece waits in libcurl, the transfer paused
    bool abandoned = false;                      // removed before its end: nothing more reaches the request
    std::optional<std::int64_t> declaredLength;  // the answer's Content-Length

    void sendHead(long status) {
        if (headSent || !request->onHead) return;
        headSent = true;
        request->onHead(static_cast<int>(status), response->headers);
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        t->lastActivity = std::chrono::steady_clock::now();
        if (line.starts_with("HTTP/")) {
            // A new status line (after a 100 Continue or a proxy's CONNECT answer): start over.
            t->response->headers = Headers();
            t->declaredLength.reset();
            const auto code = line.find(' ');
            const auto reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
            t->response->reason = reason == std::string_view::npos
                                      ? std::string()
                                      : std::string(base::text::trim(line.substr(reason + 1)));
            return size * count;
        }
        auto colon = line.find(':');
        if (colon == std::string_view::npos) return size * count;
        std::string name(base::text::trim(line.substr(0, colon)));
        std::string value(base::text::trim(line.substr(colon + 1)));
        if (equalsIgnoreCase(name, "Content-Length") && !t->acceptLength(value)) return 0;
        t->response->headers.add(std::move(name), std::move(value));
        return size * count;
    }

    // libcurl reads a Content-Length beyond 63 bits as no length, and the body as ending with the connection: such
    // an answer, or one of two lengths, is broken. A length given more than once, in one header ("2, 2") or in
    // several, is that one length. The transfer fails when this answers false.
    bool acceptLength(const std::string& value) {
        for (const auto& piece : base::text::split(value, ',')) {
            const auto length = base::text::digitsToLong(base::text::trim(piece));
            if (!length) {
                return refuseLength("the answer's Content-Length is not one length of at most 2^63 - 1 bytes: " +
                                    value.substr(0, 64));
            }
            if (declaredLength && *declaredLength != *length) {
                return refuseLength("the answer's Content-Length values differ: " + std::to_string(*declaredLength) +
                                    " and " + std::to_string(*length));
            }
            declaredLength = length;
        }
        return true;
    }

    bool refuseLength(const std::string& reason) {
        callbackError =
            std::make_exception_ptr(ProtocolError(reason + " (" + request->method + " " + request->url + ")"));
        return false;
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        if (t->abandoned) return n;
        t->lastActivity = std::chrono::steady_clock::now();
        long status = 0;
        curl_easy_getinfo(t->h, CURLINFO_RESPONSE_CODE, &status);
        if (t->followRedirects && isRedirectStatus(status) && t->response->headers.contains("Location")) {
            return n;  // the body of a redirect that will be followed is not kept
        }
        if (t->holdBody != nullptr && n > 0) {
            try {
                if ((*t->holdBody)()) {
                    t->held = true;
                    return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same piece again once unpaused
                }
            } catch (...) {
                t->callbackError = std::current_exception();
                return CURL_WRITEFUNC_ERROR;
            }
        }
        t->response->hasBody = t->response->hasBody || n > 0;
        if (t->request->sink) {
            try {
                t->sendHead(status);
                t->request->sink(data, n);
            } catch (...) {
                t->callbackError = std::current_exception();
                return CURL_WRITEFUNC_ERROR;
            }
        } else {
            t->response->body.append(data, n);
        }
        return n;
    }

    static std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        try {
            t->lastActivity = std::chrono::steady_clock::now();
            return t->request->bodySource(buffer, size * count);
        } catch (...) {
            t->callbackError = std::current_exception();
            return CURL_READFUNC_ABORT;
        }
    }

    // libcurl reports progress after each read from the connection, and while it waits.
    static int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
        auto* t = static_cast<Transfer*>(user);
        // A held body waits for its caller, not for the connection: nothing to flush, no inactivity to count.
        if (t->held || t->abandoned) return 0;
        if (t->request->sinkFlush && t->response->hasBody) {
            try {
                t->request->sinkFlush();
            } catch (...) {
                t->callbackError = std::current_exception();
                return 1;
            }
        }
        auto now = std::chrono::steady_clock::now();
        if (dlnow + ulnow != t->lastProgress) {
            t->lastProgress = dlnow + ulnow;
            t->lastActivity = std::max(t->lastActivity, now - std::chrono::milliseconds(0));
        }
        if (t->inactivityTimeout.count() > 0 && now - t->lastActivity > t->inactivityTimeout) {
            t->inactivityExpired = true;
            return 1;
        }
        return 0;
    }
};

std::string methodUpper(const std::string& m) {
    return base::text::toUpper(m);
}

[[noreturn]] void throwFor(CURLcode code, CURL* h, const Transfer& t, const char* errbuf, const Request& req) {
    if (t.callbackError) std::rethrow_exception(t.callbackError);
    std::string detail = errbuf[0] ? errbuf : curl_easy_strerror(code);
    std::string what = detail + " (" + req.method + " " + req.url + ")";
    if (t.inactivityExpired) {
        throw TimeoutError("no data received within " + std::to_string(t.inactivityTimeout.count()) + " ms (" +
                           req.method + " " + req.url + ")");
    }
    long connectCode = 0;
    curl_easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &connectCode);
    if (t.viaProxy && connectCode >= 300) {
        throw ProxyError("proxy refused the tunnel with status " + std::to_string(connectCode) + " (" + req.url + ")");
    }
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            throw TimeoutError(what);
        case CURLE_COULDNT_RESOLVE_PROXY:
            throw ProxyError(what);
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
            if (t.viaProxy) throw ProxyError(what);
            throw ConnectError(what);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            throw TlsError(what);
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            throw std::invalid_argument("unusable URL: " + what);
        default:
            throw ProtocolError(what);
    }
}

void logRequest(const Request& req, const std::string& url, const std::string& method, std::string_view body) {
    std::string line = "> " + method + " " + url;
    for (const auto& h : req.headers.entries()) line += "\n> " + h.name + ": " + maskHeaderValue(h.name, h.value);
    if (logBodiesOn && !body.empty()) line += "\n" + maskSecrets(body);
    emitLog(line);
}

void logResponse(const Response& r, const std::string& url) {
    std::string line = "< " + std::to_string(r.status) + " " + url;
    for (const auto& h : r.headers.entries()) line += "\n< " + h.name + ": " + maskHeaderValue(h.name, h.value);
    if (logBodiesOn && !r.body.empty()) line += "\n" + maskSecrets(r.body);
    emitLog(line);
}

std::string base64(std::string_view text) {
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The credentials a request carries become known secrets of the run (base::log::addSecret), so that no answer that
// echoes them, quoted in a message or a log line, can show them: each credentials header whole and after its
// scheme, an OAuth signature as sent and decoded, and the proxy password alone and as its Basic credentials.
void rememberSentSecrets(const Request& req, const ClientSettings& s) {
    for (const auto& h : req.headers.entries()) {
        if (!equalsIgnoreCase(h.name, "Authorization") && !equalsIgnoreCase(h.name, "Proxy-Authorization") &&
            !equalsIgnoreCase(h.name, "Cookie")) {
            continue;
        }
        std::string_view value = h.value;
        base::log::addSecret(value);
        if (auto blank = value.find(' '); blank != std::string_view::npos) {
            base::log::addSecret(base::text::trim(value.substr(blank + 1)));
        }
        constexpr std::string_view signature = "oauth_signature=\"";
        if (auto at = value.find(signature); at != std::string_view::npos) {
            at += signature.size();
            std::string_view sent = value.substr(at, value.find('"', at) - at);
            base::log::addSecret(sent);
            if (auto decoded = base::text::percentDecodeStrict(sent)) base::log::addSecret(*decoded);
        }
    }
    if (s.proxy && s.proxy->username && s.proxy->password) {
        base::log::addSecret(*s.proxy->password);
        base::log::addSecret(base64(*s.proxy->username + ":" + *s.proxy->password));
    }
}

// The body a request sends from memory: the shared one when set, else its own.
std::string_view bodyOf(const Request& req) {
    return req.sharedBody ? std::string_view(*req.sharedBody) : std::string_view(req.body);
}

// The cache limit a transfer gives the connections it leaves idle when the settings name none (libcurl's own).
constexpr long kDefaultIdleConnections = 5;

// One request and its answer, no redirect followed: a hop of HttpClient::execute, or all of an Exchange. Everything
// libcurl points to while the transfer runs lives here, so that a transfer can stop after a step and go on from
// another thread.
class Hop {
public:
    // `req`, `url` and `body` must outlive the hop. `holdBody`, when given, is asked before each body piece.
    Hop(const Request& req, const std::string& url, const std::string& method, std::string_view body, bool useSource,
        const ClientSettings& s, bool followRedirects, const std::function<bool()>* holdBody);
    ~Hop();
    Hop(const Hop&) = delete;
    Hop& operator=(const Hop&) = delete;

    bool drive(const std::function<bool()>& leave,
               std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);
    void wake() const { curl_multi_wakeup(lease_.handles.multi); }
    Response finish();

private:
    enum class Stage { ready, running, ended };

    bool end(CURLcode code);
    void countConnects() const;

    HandleLease lease_;
    const Request& req_;
    const std::string& url_;
    Response response_;
    Transfer transfer_;
    char errbuf_[CURL_ERROR_SIZE] = {0};
    HeaderList headers_;
    std::string method_;  // upper case
    bool log_ = false;
    Stage stage_ = Stage::ready;
    CURLcode code_ = CURLE_OK;
};

Hop::Hop(const Request& req, const std::string& url, const std::string& method, std::string_view body, bool useSource,
         const ClientSettings& s, bool followRedirects, const std::function<bool()>* holdBody)
    : req_(req), url_(url), method_(methodUpper(method)) {
    CURL* h = lease_.handles.easy;
    transfer_.h = h;
    transfer_.request = &req;
    transfer_.response = &response_;
    transfer_.inactivityTimeout = s.inactivityTimeout;
    transfer_.viaProxy = s.proxy.has_value();
    transfer_.followRedirects = followRedirects;
    transfer_.holdBody = holdBody;

    curl_easy_setopt(h, CURLOPT_SHARE, ConnectionCache::instance().share());
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf_);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.tls.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.tls.caFile.c_str());
    if (!s.tls.caDir.empty()) curl_easy_setopt(h, CURLOPT_CAPATH, s.tls.caDir.c_str());
    if (!s.tls.pinnedPublicKey.empty()) curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, s.tls.pinnedPublicKey.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeout.count()));
    if (s.requestTimeout.count() > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(s.requestTimeout.count()));
    if (s.decompress) curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    if (!s.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, s.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    if (s.http11Only) curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    if (s.receiveBufferSize > 0)
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE,
                         static_cast<long>(std::min<std::size_t>(s.receiveBufferSize, 512 * 1024)));
    if (s.idleConnections > 0) curl_easy_setopt(h, CURLOPT_MAXCONNECTS, static_cast<long>(s.idleConnections));
    // libcurl takes the cache's limit from the multi handle, whose own default allows 4 per transfer it runs.
    curl_multi_setopt(lease_.handles.multi, CURLMOPT_MAXCONNECTS,
                      s.idleConnections > 0 ? static_cast<long>(s.idleConnections) : kDefaultIdleConnections);

    // Only the proxy of the settings is used, never one from the environment.
    if (s.proxy) {
        std::string proxy = "http://" + s.proxy->host + ":" + std::to_string(s.proxy->port);
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        if (s.proxy->username && s.proxy->password) {
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, s.proxy->username->c_str());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, s.proxy->password->c_str());
            // A streamed body can be sent once only and so cannot be sent again after a challenge: its credentials
            // go with the first request.
            const bool streamed = useSource && req.bodySource;
            const unsigned long onChallenge = s.proxyCredentialsOnChallenge && !streamed ? CURLAUTH_ONLY : 0;
            curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC | onChallenge));
        }
    } else {
        curl_easy_setopt(h, CURLOPT_PROXY, "");
    }

    for (const auto& e : req.headers.entries()) {
        headers_.add(e.value.empty() ? e.name + ";" : e.name + ": " + e.value);
    }
    headers_.add("Expect:");

    const std::string& m = method_;
    bool hasBody = useSource ? static_cast<bool>(req.bodySource) : !body.empty();
    if (m == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (hasBody || m == "POST" || m == "PUT" || m == "PATCH") {
        if (!req.headers.contains("Content-Type")) headers_.add("Content-Type:");
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        if (useSource && req.bodySource) {
            curl_easy_setopt(h, CURLOPT_READFUNCTION, &Transfer::onRead);
            curl_easy_setopt(h, CURLOPT_READDATA, &transfer_);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.bodyLength.value_or(-1)));
        } else {
            // Never null: libcurl reads a null POSTFIELDS through the read callback.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
        if (m != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, m.c_str());
    } else if (m == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, m.c_str());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_.list);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer_);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer_);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer_);

    rememberSentSecrets(req, s);
    log_ = logEnabled();
    if (log_) logRequest(req, url, m, useSource ? std::string_view() : body);
}

Hop::~Hop() {
    if (stage_ != Stage::running) return;
    // Removed before its end, the transfer's connection is closed. A held piece is drained unseen first, so that the
    // pooled handle keeps nothing of it.
    transfer_.abandoned = true;
    if (transfer_.held) curl_easy_pause(lease_.handles.easy, CURLPAUSE_CONT);
    curl_multi_remove_handle(lease_.handles.multi, lease_.handles.easy);
    countConnects();
}

bool Hop::drive(const std::function<bool()>& leave, std::optional<std::chrono::steady_clock::time_point> until) {
    CURL* h = lease_.handles.easy;
    CURLM* multi = lease_.handles.multi;
    if (stage_ == Stage::ended) return true;
    if (stage_ == Stage::ready) {
        if (CURLMcode added = curl_multi_add_handle(multi, h); added != CURLM_OK) {
            return end(added == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT);
        }
        stage_ = Stage::running;
        transfer_.lastActivity = std::chrono::steady_clock::now();
    } else if (transfer_.held) {
        // The held piece goes to onWrite before this returns, which may hold it again.
        transfer_.held = false;
        transfer_.lastActivity = std::chrono::steady_clock::now();
        if (CURLcode resumed = curl_easy_pause(h, CURLPAUSE_CONT); resumed != CURLE_OK) return end(resumed);
    }
    for (;;) {
        int running = 0;
        CURLMcode step = curl_multi_perform(multi, &running);
        if (step == CURLM_OK) {
            if (running == 0) {
                int queued = 0;
                const CURLMsg* done = curl_multi_info_read(multi, &queued);
                if (done != nullptr && done->msg == CURLMSG_DONE) return end(done->data.result);
            }
            if (leave && leave()) return false;
            // At most a second, and no later than `until`, at which `leave` is asked again.
            int waitMs = 1000;
            if (until) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
                waitMs = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1000));
            }
            step = curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        }
        if (step != CURLM_OK)
            return end(step == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT);
    }
}

bool Hop::end(CURLcode code) {
    if (stage_ == Stage::running) curl_multi_remove_handle(lease_.handles.multi, lease_.handles.easy);
    stage_ = Stage::ended;
    code_ = code;
    countConnects();
    return true;
}

void Hop::countConnects() const {
    long connects = 0;
    curl_easy_getinfo(lease_.handles.easy, CURLINFO_NUM_CONNECTS, &connects);
    connectsMade += connects;
}

Response Hop::finish() {
    if (stage_ != Stage::ended) {
        throw std::logic_error("an exchange is finished before its end (" + req_.method + " " + req_.url + ")");
    }
    CURL* h = lease_.handles.easy;
    if (code_ != CURLE_OK) {
        if (log_) emitLog("< failed " + url_ + ": " + (errbuf_[0] ? std::string(errbuf_) : curl_easy_strerror(code_)));
        throwFor(code_, h, transfer_, errbuf_, req_);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response_.status = static_cast<int>(status);
    response_.effectiveUrl = url_;
    if (log_) logResponse(response_, url_);
    if (transfer_.viaProxy && status == 407) {
        throw ProxyError("proxy authentication required (" + req_.method + " " + req_.url + ")");
    }
    bool followed = transfer_.followRedirects && isRedirectStatus(status) && response_.headers.contains("Location");
    if (!followed) transfer_.sendHead(status);
    return std::move(response_);
}

// A hop to a service of this process (serveInProcess), driven as a Hop is: the same callbacks in the same order,
// without a socket. The service answers on the driving thread; the body is pulled from it piece by piece as the
// hop is driven, so that a slow sink holds the service's body back as a slow connection would.
class LocalHop {
public:
    LocalHop(std::shared_ptr<const InProcessService> service, const Request& req, const std::string& url,
             const std::string& method, std::string_view body, bool useSource, const ClientSettings& s,
             bool followRedirects, const std::function<bool()>* holdBody)
        : service_(std::move(service)),
          req_(req),
          url_(url),
          userAgent_(s.userAgent),
          followRedirects_(followRedirects),
          holdBody_(holdBody) {
        sent_.method = methodUpper(method);
        sent_.url = url;
        sent_.headers = req.headers;
        if (useSource && req.bodySource) {
            sent_.bodySource = req.bodySource;
            sent_.bodyLength = req.bodyLength;
        } else if (!body.empty()) {
            sent_.bodySource = [body, offset = std::size_t{0}](char* buffer, std::size_t size) mutable {
                const std::size_t n = std::min(size, body.size() - offset);
                std::memcpy(buffer, body.data() + offset, n);
                offset += n;
                return n;
            };
            sent_.bodyLength = static_cast<std::int64_t>(body.size());
        }
        rememberSentSecrets(req, s);
        log_ = logEnabled();
        if (log_) logRequest(req, url, sent_.method, useSource ? std::string_view() : body);
    }

    bool drive(const std::function<bool()>& leave, std::optional<std::chrono::steady_clock::time_point> = {}) {
        if (ended_) return true;
        try {
            if (!answered_) {
                answered_ = true;
                answer_ = (*service_)(sent_, userAgent_);
                response_.headers = answer_.headers;
                response_.reason = answer_.reason;
                followed_ = followRedirects_ && isRedirectStatus(answer_.status) &&
                            response_.headers.contains("Location");
                bodyEnded_ = !answer_.next;
                if (!bodyEnded_ && leave && leave()) return false;
            }
            const BodySink deliver = [this](const char* data, std::size_t n) { offer(data, n); };
            for (;;) {
                if (!held_.empty()) {
                    if ((*holdBody_)()) {
                        if (leave && leave()) return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        continue;
                    }
                    const std::string piece = std::exchange(held_, std::string());
                    hand(piece.data(), piece.size());
                }
                if (bodyEnded_) return end();
                bodyEnded_ = !answer_.next(deliver);
                if (!bodyEnded_ && held_.empty() && req_.sinkFlush && response_.hasBody && !followed_) {
                    req_.sinkFlush();
                }
                if (bodyEnded_ && held_.empty()) return end();
                if (leave && leave()) return false;
            }
        } catch (...) {
            failure_ = std::current_exception();
            return end();
        }
    }

    void wake() const {}

    Response finish() {
        if (!ended_) {
            throw std::logic_error("an exchange is finished before its end (" + req_.method + " " + req_.url + ")");
        }
        if (failure_) {
            if (log_) emitLog("< failed " + url_ + ": the service of this process broke the answer off");
            std::rethrow_exception(failure_);
        }
        response_.status = answer_.status;
        response_.effectiveUrl = url_;
        if (log_) logResponse(response_, url_);
        if (!followed_) sendHead();
        return std::move(response_);
    }

private:
    // A piece of the body: held while the request asks for it (and behind a piece that is held), else handed on.
    void offer(const char* data, std::size_t n) {
        if (n == 0) return;
        if (!held_.empty() || (holdBody_ != nullptr && !followed_ && (*holdBody_)())) {
            held_.append(data, n);
            return;
        }
        hand(data, n);
    }

    void hand(const char* data, std::size_t n) {
        response_.hasBody = true;
        if (followed_) return;  // the body of a redirect that will be followed is not kept
        if (req_.sink) {
            sendHead();
            req_.sink(data, n);
        } else {
            response_.body.append(data, n);
        }
    }

    void sendHead() {
        if (headSent_ || !req_.onHead) return;
        headSent_ = true;
        req_.onHead(answer_.status, response_.headers);
    }

    bool end() {
        ended_ = true;
        answer_.next = nullptr;  // what the service holds for the body goes now
        return true;
    }

    const std::shared_ptr<const InProcessService> service_;
    const Request& req_;
    const std::string& url_;
    const std::string userAgent_;
    const bool followRedirects_;
    const std::function<bool()>* holdBody_;
    Request sent_;
    InProcessAnswer answer_;
    Response response_;
    std::string held_;  // a body piece that the request holds back
    std::exception_ptr failure_;
    bool answered_ = false;
    bool bodyEnded_ = false;
    bool followed_ = false;
    bool headSent_ = false;
    bool ended_ = false;
    bool log_ = false;
};

Response perform(const Request& req, const std::string& url, const std::string& method, std::string_view body,
                 bool useSource, const ClientSettings& s) {
    if (auto service = inProcessServiceOf(url)) {
        LocalHop hop(std::move(service), req, url, method, body, useSource, s, s.followRedirects, nullptr);
        hop.drive(nullptr);
        return hop.finish();
    }
    Hop hop(req, url, method, body, useSource, s, s.followRedirects, nullptr);
    hop.drive(nullptr);
    return hop.finish();
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

Origin originOf(const boost::urls::url_view& u) {
    Origin o;
    o.scheme = base::text::toLower(u.scheme());
    o.host = base::text::toLower(u.host());
    o.port = u.has_port() ? std::string(u.port()) : (o.scheme == "https" ? "443" : "80");
    return o;
}

}  // namespace

// A hop of its own on the heap, where libcurl finds it whichever thread drives it; in process when a service of this
// process answers the URL.
struct Exchange::State {
    State(const HttpClient& client, const Request& request) {
        const auto* hold = request.holdBody ? &request.holdBody : nullptr;
        if (auto service = inProcessServiceOf(request.url)) {
            local = std::make_unique<LocalHop>(std::move(service), request, request.url, request.method,
                                               bodyOf(request), static_cast<bool>(request.bodySource),
                                               client.settings(), false, hold);
        } else {
            hop = std::make_unique<Hop>(request, request.url, request.method, bodyOf(request),
                                        static_cast<bool>(request.bodySource), client.settings(), false, hold);
        }
    }
    std::unique_ptr<LocalHop> local;
    std::unique_ptr<Hop> hop;
};

Exchange::Exchange(const HttpClient& client, const Request& request)
    : state_(std::make_unique<State>(client, request)) {}

Exchange::~Exchange() = default;

bool Exchange::drive(const std::function<bool()>& leave, std::optional<std::chrono::steady_clock::time_point> until) {
    return state_->local ? state_->local->drive(leave, until) : state_->hop->drive(leave, until);
}

void Exchange::wake() {
    if (state_->hop) state_->hop->wake();
}

Response Exchange::finish() {
    return state_->local ? state_->local->finish() : state_->hop->finish();
}

// The transfer library is set up by the first request that leaves the process, not here: a run whose requests all
// stay in it never maps it.
HttpClient::HttpClient(ClientSettings settings) : settings_(std::move(settings)) {}

Response HttpClient::execute(const Request& request) const {
    std::string url = request.url;
    std::string method = request.method;
    // The body is sent from the caller's bytes (`body` keeps pointing there); only a redirect that changes the
    // headers copies the request.
    std::string_view body = bodyOf(request);
    bool useSource = static_cast<bool>(request.bodySource);
    std::optional<Request> changed;
    const Request* current = &request;
    auto headersToChange = [&]() -> Headers& {
        if (!changed) {
            changed.emplace(request);
            current = &*changed;
        }
        return changed->headers;
    };
    std::set<std::string> seen{url};
    int redirects = 0;
    for (;;) {
        Response response = perform(*current, url, method, body, useSource, settings_);
        response.redirects = redirects;
        auto location = response.headers.get("Location");
        if (!settings_.followRedirects || !isRedirectStatus(response.status) || !location) return response;
        if (redirects >= settings_.maxRedirects) {
            throw RedirectError("more than " + std::to_string(settings_.maxRedirects) + " redirects (" + request.url +
                                ")");
        }
        auto base = boost::urls::parse_uri(url);
        auto ref = boost::urls::parse_uri_reference(*location);
        if (!base || !ref) throw RedirectError("unusable redirect location: " + *location);
        boost::urls::url target;
        if (auto r = boost::urls::resolve(*base, *ref, target); !r) {
            throw RedirectError("unusable redirect location: " + *location);
        }
        Origin from = originOf(*base);
        Origin to = originOf(target);
        if (to.scheme != "http" && to.scheme != "https")
            throw RedirectError("redirect to unsupported scheme: " + *location);
        if (settings_.httpsRedirectsOnly && to.scheme != "https") {
            throw RedirectError("redirect to a non-https address refused: " + std::string(target.buffer()));
        }
        if (from.scheme == "https" && to.scheme == "http") {
            throw RedirectError("redirect from https to http refused: " + std::string(target.buffer()));
        }
        if (!(from == to)) {
            auto& headers = headersToChange();
            headers.remove("Authorization");
            headers.remove("Proxy-Authorization");
            headers.remove("Cookie");
        }
        std::string m = methodUpper(method);
        if (response.status == 303 || ((response.status == 301 || response.status == 302) && m == "POST")) {
            if (m != "HEAD") method = "GET";
            body = {};
            useSource = false;
            auto& headers = headersToChange();
            changed->bodySource = nullptr;
            headers.remove("Content-Type");
            headers.remove("Content-Length");
        } else if (useSource) {
            return response;  // a streamed body cannot be sent again
        }
        url = std::string(target.buffer());
        if (!seen.insert(url).second) throw RedirectError("circular redirect to " + url);
        ++redirects;
    }
}

void prepareTransfers() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& preparation = transferPreparation();
        std::lock_guard lock(preparation.mutex);
        preparation.thread = std::thread([] {
            try {
                auto& cache = ConnectionCache::instance();
                cache.release(cache.acquire());  // one pair of handles ready for the first request
            } catch (...) {
                // The first request reports it.
            }
        });
    });
}

void awaitPreparedTransfers() {
    transferPreparation().await();
}

}  // namespace base::http
