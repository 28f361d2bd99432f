#include "platform/data/local/common/server/utils/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <boost/url.hpp>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "base/runtime/HandOff.h"
#include "base/runtime/Stages.h"
#include "base/text/Text.h"
#include "platform/data/local/common/NoSuchElementException.h"

namespace ostrel::platform::data::local::common::server::utils {

namespace {

using base::text::equalsIgnoreCase;

// Chunks of a body in flight between the HTTP server and the HTTP client, in each direction.
constexpr std::size_t QueuedChunks = 16;

// One exchange with the cloud platform, run on a thread of its own so that both bodies stream: the worker thread
// waits for the status and headers, then pulls the body while the route framework sends it on.
struct Transfer {
    std::mutex mutex;
    std::condition_variable changed;
    bool headReady = false;
    bool ended = false;
    int status = 0;
    base::http::Headers headers;
    std::exception_ptr error;
    std::shared_ptr<base::runtime::HandOff> responseBody = std::make_shared<base::runtime::HandOff>(QueuedChunks);
    std::shared_ptr<base::runtime::HandOff> requestBody;
    std::atomic<bool> cancelled{false};
    std::thread thread;

    // Ends the exchange early (the client went away or the body is no longer wanted) and waits for its thread.
    void stop() {
        cancelled = true;
        responseBody->close();
        if (requestBody) requestBody->close();
        if (thread.joinable()) thread.join();
    }
};

struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("The forwarded answer is no longer read") {}
};

// The remote body as it arrives; dropping it ends the exchange.
class RemoteBody final : public base::runtime::Source {
public:
    explicit RemoteBody(std::shared_ptr<Transfer> transfer)
        : transfer_(std::move(transfer)), chunks_(base::runtime::HandOff::source(transfer_->responseBody)) {}
    ~RemoteBody() override { transfer_->stop(); }
    std::optional<base::runtime::Chunk> next() override { return chunks_->next(); }

private:
    std::shared_ptr<Transfer> transfer_;
    base::runtime::SourcePtr chunks_;
};

// The pull side of the request body for the HTTP client.
base::http::BodySource pullFrom(std::shared_ptr<base::runtime::HandOff> handOff) {
    struct Pending {
        std::shared_ptr<base::runtime::HandOff> handOff;
        base::runtime::Chunk chunk;
        std::size_t offset = 0;
    };
    auto pending = std::make_shared<Pending>();
    pending->handOff = std::move(handOff);
    return [pending](char* buffer, std::size_t size) -> std::size_t {
        while (pending->offset == pending->chunk.size()) {
            auto chunk = pending->handOff->pull();
            if (!chunk) return 0;
            pending->chunk = std::move(*chunk);
            pending->offset = 0;
        }
        const std::size_t n = std::min(size, pending->chunk.size() - pending->offset);
        std::memcpy(buffer, pending->chunk.data() + pending->offset, n);
        pending->offset += n;
        return n;
    };
}

void run(const std::shared_ptr<Transfer>& transfer, const base::http::HttpClient& client, base::http::Request request) {
    Transfer* t = transfer.get();
    request.onHead = [t](int status, const base::http::Headers& headers) {
        std::lock_guard lock(t->mutex);
        t->status = status;
        t->headers = headers;
        t->headReady = true;
        t->changed.notify_all();
    };
    request.sink = [t](const char* data, std::size_t size) {
        const auto* bytes = reinterpret_cast<const std::byte*>(data);
        if (!t->responseBody->push(base::runtime::Chunk(bytes, bytes + size))) throw Cancelled();
    };
    request.sinkFlush = [t] {
        if (t->cancelled) throw Cancelled();
    };
    try {
        client.execute(request);
        t->responseBody->finish();
    } catch (...) {
        t->responseBody->fail(std::current_exception());
        std::lock_guard lock(t->mutex);
        if (!t->headReady) t->error = std::current_exception();
    }
    if (t->requestBody) t->requestBody->close();
    std::lock_guard lock(t->mutex);
    t->ended = true;
    t->changed.notify_all();
}

// A header name is a token; names and values hold no control characters.
void checkHeader(const std::string& name, const std::string& value) {
    const auto tokenChar = [](unsigned char c) {
        return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    };
    bool valid = !name.empty();
    for (const unsigned char c : name) valid = valid && c != 0 && tokenChar(c);
    for (const unsigned char c : value) valid = valid && (c >= 0x20 || c == '\t') && c != 0x7f;
    if (!valid) throw std::invalid_argument("Invalid header for the remote request: " + name);
}

// The header names that an incoming "Connection" header declares hop-by-hop.
std::vector<std::string> connectionTokens(const httplib::Request& request) {
    std::vector<std::string> tokens;
    const auto range = request.headers.equal_range("Connection");
    for (auto it = range.first; it != range.second; ++it) {
        for (const auto& piece : base::text::split(it->second, ',')) {
            const auto token = base::text::trim(piece);
            if (!token.empty()) tokens.emplace_back(token);
        }
    }
    return tokens;
}

}  // namespace

// ---- the forwarded answer ------------------------------------------------------------------------------------------

ForwardedAnswer::ForwardedAnswer(int status, std::map<std::string, std::string> headers,
                                 std::shared_ptr<base::runtime::Source> body)
    : status_(status), headers_(std::move(headers)), body_(std::move(body)) {}

std::map<std::string, std::string> ForwardedAnswer::answerHeaders(const base::http::Headers& remote) {
    // Hop-by-hop headers of the remote connection (and those its "Connection" names) end with it.
    std::vector<std::string> hopByHop;
    for (const auto& value : remote.getAll("Connection")) {
        for (const auto& piece : base::text::split(value, ',')) {
            hopByHop.push_back(base::text::toLower(base::text::trim(piece)));
        }
    }
    std::map<std::string, std::string> headers;
    for (const auto& entry : remote.entries()) {
        auto name = base::text::toLower(entry.name);
        // The body is relayed as received, so its length stays the remote one.
        const bool ownConnection = name != "content-length" && !Dispatch::isForwardedHeader(name);
        if (name == "access-control-allow-origin" || ownConnection) continue;
        if (std::find(hopByHop.begin(), hopByHop.end(), name) != hopByHop.end()) continue;
        headers.emplace(std::move(name), entry.value);
    }
    return headers;
}

ActionResult ForwardedAnswer::actionResult() const {
    ActionResult result;
    result.status = status_;
    for (const auto& [name, value] : headers_) result.headers.emplace(name, value);
    // 204 and 304 carry no body, whatever their headers say.
    if (status_ != 204 && status_ != 304) result.bodySource = body_;
    return result;
}

base::runtime::SourcePtr ForwardedAnswer::inputStream() {
    struct Shared final : base::runtime::Source {
        explicit Shared(std::shared_ptr<base::runtime::Source> s) : source(std::move(s)) {}
        std::optional<base::runtime::Chunk> next() override { return source ? source->next() : std::nullopt; }
        std::shared_ptr<base::runtime::Source> source;
    };
    auto body = std::make_unique<Shared>(body_);
    auto encoding = headers_.find("Content-Encoding");
    if (encoding == headers_.end()) encoding = headers_.find("content-encoding");
    if (encoding != headers_.end() && encoding->second == "gzip") {
        return std::make_unique<base::runtime::ZlibSource>(std::move(body), base::runtime::ZlibSource::Mode::Decompress,
                                                           base::runtime::ZlibFormat::Gzip);
    }
    return body;
}

boost::json::value ForwardedAnswer::getParsedBody() {
    auto stream = inputStream();
    const auto text = base::runtime::toString(base::runtime::readAll(*stream));
    return base::json::parseJson(text);
}

// ---- the mix-in ----------------------------------------------------------------------------------------------------

void Dispatch::dispatch(base::httpserver::Exchange& exchange, const Base& base,
                        const HeaderOverrides& headerOverrides) {
    auto answer = dispatchAction(exchange, base, headerOverrides);
    if (!answer) throw NoSuchElementException("Client tried to access cloud data, but remote access is disabled");
    throw DispatchedActionException(answer->actionResult());
}

bool Dispatch::isForwardedHeader(std::string_view name) {
    static constexpr std::string_view dropped[] = {"Connection", "Keep-Alive",        "TE",
                                                   "Trailer",    "Transfer-Encoding", "Upgrade",
                                                   "Host",       "Content-Length",    "Expect"};
    for (const auto d : dropped) {
        if (equalsIgnoreCase(name, d)) return false;
    }
    return !base::text::startsWithIgnoreCase(name, "Proxy-");
}

ForwardingDispatch::ForwardingDispatch(std::shared_ptr<const HttpProxy> proxySource)
    : proxySource_(std::move(proxySource)) {}

std::optional<ProxyAddress> ForwardingDispatch::proxy() const {
    return proxySource_ ? proxySource_->proxy() : std::nullopt;
}

std::optional<ProxyUserPassword> ForwardingDispatch::proxyCredentials() const {
    return proxySource_ ? proxySource_->proxyCredentials() : std::nullopt;
}

std::optional<ForwardedAnswer> ForwardingDispatch::dispatchAction(base::httpserver::Exchange& exchange,
                                                                  const Base& base,
                                                                  const HeaderOverrides& headerOverrides) {
    const auto& incoming = exchange.request();
    const std::string& method = incoming.method;
    const bool post = method == "POST";
    if (!post && method != "GET" && method != "HEAD") {
        throw MethodNotAllowedException("Method " + method + " is not forwarded to the cloud platform",
                                        "GET, HEAD, POST");
    }

    // The query exactly as it arrived, neither decoded nor encoded again.
    std::string url = base();
    if (const auto question = incoming.target.find('?'); question != std::string::npos) {
        url += incoming.target.substr(question);
    }
    if (!boost::urls::parse_absolute_uri(url)) throw MalformedUrlException("Malformed remote URL: " + url);

    base::http::Request request;
    request.url = url;
    const auto hopByHop = connectionTokens(incoming);
    const auto forwarded = [&](const std::string& name) {
        if (!isForwardedHeader(name)) return false;
        for (const auto& token : hopByHop) {
            if (equalsIgnoreCase(token, name)) return false;
        }
        return true;
    };
    std::map<std::string, std::string, httplib::detail::ci> headers;
    for (const auto& [name, value] : incoming.headers) headers.emplace(name, value);  // the first value of each
    for (const auto& [name, value] : headerOverrides) headers[name] = value;
    // Headers that the server adds to every request it reads, not sent by the client.
    for (const char* own : {"LOCAL_ADDR", "LOCAL_PORT", "REMOTE_ADDR", "REMOTE_PORT"}) {
        if (!headerOverrides.count(own)) headers.erase(own);
    }
    for (const auto& [name, value] : headers) {
        if (!forwarded(name)) continue;
        checkHeader(name, value);
        request.headers.add(name, value);
    }

    auto transfer = std::make_shared<Transfer>();
    if (post) {
        request.method = "POST";
        transfer->requestBody = std::make_shared<base::runtime::HandOff>(QueuedChunks);
        request.bodySource = pullFrom(transfer->requestBody);
    } else {
        request.method = "GET";
    }
    const auto client = httpClient();
    transfer->thread = std::thread([transfer, client, request] { run(transfer, *client, request); });
    // From here on the exchange ends with the transfer: its thread is always joined.
    struct Guard {
        std::shared_ptr<Transfer> transfer;
        bool handedOver = false;
        ~Guard() {
            if (!handedOver) transfer->stop();
        }
    } guard{transfer};

    if (post) {
        const auto requestBody = transfer->requestBody;
        try {
            exchange.readWholeBody([&](const char* data, std::size_t size) {
                const auto* bytes = reinterpret_cast<const std::byte*>(data);
                return requestBody->push(base::runtime::Chunk(bytes, bytes + size));
            });
        } catch (...) {
            // A body that ended early is never passed on as whole: the remote request is broken off.
            requestBody->fail(std::current_exception());
            throw;
        }
        requestBody->finish();
    }
    {
        std::unique_lock lock(transfer->mutex);
        transfer->changed.wait(lock, [&] { return transfer->headReady || transfer->ended; });
        if (!transfer->headReady) {
            const auto error = transfer->error;
            lock.unlock();
            transfer->stop();
            guard.handedOver = true;
            if (error) std::rethrow_exception(error);
            throw std::runtime_error("The cloud platform gave no answer to " + url);
        }
    }
    auto body = std::make_shared<RemoteBody>(transfer);
    guard.handedOver = true;
    std::lock_guard lock(transfer->mutex);
    return ForwardedAnswer(transfer->status, ForwardedAnswer::answerHeaders(transfer->headers), std::move(body));
}

}  // namespace ostrel::platform::data::local::common::server::utils
