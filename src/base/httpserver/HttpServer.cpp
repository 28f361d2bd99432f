#include "base/httpserver/HttpServer.h"

#ifndef _WIN32
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#endif
#ifdef __linux__
#include <linux/sockios.h>
#endif
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "base/log/Log.h"
#include "base/runtime/FreeMemory.h"
#include "base/runtime/ThreadName.h"
#include "base/sys/PosixSockets.h"
#include "base/text/Text.h"

namespace base::httpserver {

namespace {

// How long the worker of a kept connection waits for its next request before it parks the connection (idle
// connections then hold no worker).
constexpr int NEXT_REQUEST_LINGER_MS = 2;

// How often the accept loop looks again for a worker while every one is busy, unless a connection closes first.
constexpr std::chrono::milliseconds WORKER_PAUSE{10};

// A request that moved this many bytes (its body and its answer) leaves about as much memory free in the allocator,
// which would keep it: it goes back to the system once the answer is out.
constexpr std::uint64_t LARGE_REQUEST_BYTES = 32 * 1024 * 1024;

// Whether the request now being answered on this thread went through the router; reset when its answer is logged.
thread_local bool routedRequest = false;
// Whether the answer last written on this thread carried "Connection: close".
thread_local bool closeAfterAnswer = false;

int milliseconds(time_t seconds, time_t microseconds) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(seconds) * 1000 + microseconds / 1000, 1 << 30));
}

// A connection's socket as the library's stream. The head of each request is read and checked here first
// (HeadCheck) and the library then parses it from the buffer; bodies are read here too, by the checked framing,
// never by the library, whose reading of lengths and chunks is lenient. Bytes of a next request read together with
// this one stay in the buffer; every wait is bounded.
class ConnectionStream final : public httplib::Stream {
public:
    struct Limits {
        int readTimeoutMs;
        int writeTimeoutMs;
        int headTimeoutMs;
        std::uint64_t bodyMinBytesPerSecond;
        int bodyGraceMs;
    };

    // Waits for the client's bytes are spent away from the workers of `workers` (WorkerPool::awayWhile); `ours`
    // tells the authorities that name the server (HeadCheck::of).
    ConnectionStream(socket_t socket, Limits limits, WorkerPool* workers, const HeadCheck::OwnAuthority& ours)
        : socket_(socket), limits_(limits), workers_(workers), ours_(ours) {}

    bool is_readable() const override { return headLeft_ > 0; }
    // A write waits for room itself, for as long as the client takes bytes (awaitRoom).
    bool is_writable() const override { return true; }

    // The library reads the checked head (or the origin form of it) and nothing else.
    ssize_t read(char* ptr, size_t size) override {
        if (headLeft_ == 0) return -1;
        const std::size_t n = std::min(size, headLeft_);
        if (originHead_.empty()) {
            std::memcpy(ptr, buffer_.data() + begin_, n);
            begin_ += n;
        } else {
            std::memcpy(ptr, originHead_.data() + originHead_.size() - headLeft_, n);
        }
        headLeft_ -= n;
        if (headLeft_ == 0) originHead_.clear();
        return static_cast<ssize_t>(n);
    }

    // The first write of an answer is its head; the bytes of those after it are counted as its body's.
    ssize_t write(const char* ptr, size_t size) override {
        const ssize_t n = put(ptr, size);
        if (std::exchange(answer_.headWritten, true) && n > 0) answer_.bodySent += static_cast<std::uint64_t>(n);
        return n;
    }

    // The next answer begins (under the routed `path`, once set by answeredAs): its bytes are counted anew.
    void beginAnswer() { answer_ = Answer(); }
    void answeredAs(std::string path) { answer_.path = std::move(path); }

    // Once the answer is written, before the request log sees it: a body that the write bound cut is logged, and a
    // body of known length cut short, whatever cut it, is left as far as it was sent (the length of the provider's
    // body, or its string) for the request log to count.
    void answerWritten(const httplib::Request& request, httplib::Response& response) {
        if (request.method == "HEAD" || (response.body.empty() && !response.content_provider_)) return;
        const bool sized = !response.is_chunked_content_provider_;
        const std::uint64_t length = response.content_provider_ ? response.content_length_ : response.body.size();
        if (sized && answer_.bodySent >= length) return;
        if (answer_.cutByBound) {
            const int ms = limits_.writeTimeoutMs;
            logCutBody(request.method, answer_.path.empty() ? request.path : answer_.path, answer_.bodySent,
                       sized ? std::optional<std::uint64_t>(length) : std::nullopt,
                       "the client took none of the bytes sent for the write bound (" +
                           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms") + ")");
        }
        if (!sized) return;
        if (response.content_provider_) {
            response.content_length_ = static_cast<std::size_t>(answer_.bodySent);
        } else {
            response.body.resize(static_cast<std::size_t>(answer_.bodySent));
        }
    }

    // The first write of the next answer (its head) is held until its body follows, so that a small answer leaves
    // in one segment; flush() sends what is still held.
    void holdHead() {
        if (held_.empty()) holding_ = true;
    }
    // Sends a held head whose answer had no body written after it; false when the connection failed.
    bool flush() {
        holding_ = false;
        while (sentOfHeld_ < held_.size()) {
            const ssize_t n = send(held_.data() + sentOfHeld_, held_.size() - sentOfHeld_, nullptr, 0);
            if (n <= 0) {
                releaseHeld();
                return false;
            }
            sentOfHeld_ += static_cast<std::size_t>(n);
        }
        releaseHeld();
        return true;
    }

    // A connection's addresses do not change: they are looked up once.
    void get_remote_ip_and_port(std::string& ip, int& port) const override { cachedAddress(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { cachedAddress(false, ip, port); }
    socket_t socket() const override { return socket_; }

    enum class Head { Ready, Waiting, Closed, Refused };

    // Reads what has arrived of the next request head, without waiting: Ready when it is whole (at most
    // MAX_HEAD_BYTES) and sound, Waiting while more must come (within the head time from its first byte). A head
    // that is refused is answered here (400, 408, 431, 501) and the connection then ends.
    Head readHead() {
        while (true) {
            // Empty lines before a request line are ignored.
            while (buffered() && scanned_ == 0 && (buffer_[begin_] == '\r' || buffer_[begin_] == '\n')) ++begin_;
            const std::string_view pending(buffer_.data() + begin_, end_ - begin_);
            const auto window = pending.substr(0, MAX_HEAD_BYTES);
            const auto end = window.find("\r\n\r\n", scanned_ >= 3 ? scanned_ - 3 : 0);
            if (end != std::string_view::npos) {
                scanned_ = 0;
                headDeadline_.reset();
                headLeft_ = end + 4;
                auto check = HeadCheck::of(window.substr(0, headLeft_), ours_);
                if (!check.sound()) {
                    refuse(check.status, check.reason);
                    return Head::Refused;
                }
                if (!check.originHead.empty()) {
                    // An absolute target: the library reads the head in origin form.
                    begin_ += headLeft_;
                    originHead_ = std::move(check.originHead);
                    headLeft_ = originHead_.size();
                }
                framing_ = check.framing;
                remaining_ = check.length;
                decoder_ = ChunkedDecoder();
                bodyEnded_ = framing_ == BodyFraming::None;
                return Head::Ready;
            }
            // A line that ends in a bare LF can never end the head: it is refused now, not after the head time.
            for (std::size_t i = std::max<std::size_t>(scanned_, 1); i < window.size(); ++i) {
                if (window[i] == '\n' && window[i - 1] != '\r') {
                    refuse(400, "A line of the request head does not end in CRLF");
                    return Head::Refused;
                }
            }
            scanned_ = window.size();
            if (window.size() >= MAX_HEAD_BYTES) {
                refuse(431, "The request head is larger than " + std::to_string(MAX_HEAD_BYTES) + " bytes");
                return Head::Refused;
            }
            if (!pending.empty() && !headDeadline_) {
                headDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits_.headTimeoutMs);
            }
            if (headDeadline_ && std::chrono::steady_clock::now() >= *headDeadline_) {
                expire();
                return Head::Refused;
            }
            // Read without waiting: nothing there yet is a wait, not an end.
            const ssize_t n = fill(MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Head::Waiting;
            if (n <= 0) return Head::Closed;
        }
    }

    // When the head that has begun must be whole; nothing before its first byte.
    std::optional<std::chrono::steady_clock::time_point> headDeadline() const { return headDeadline_; }

    // The wait for the next request has ended: a head that has begun is answered 408.
    void expire() {
        if (buffered()) refuse(408, "The request head did not arrive in time");
    }

    // Reads the body of the request by its framing and hands it to the receiver chunk by chunk; false when it
    // ended early or was malformed, arrived slower than the minimum rate, or the receiver answered false.
    bool readBody(const std::function<bool(const char*, std::size_t)>& receiver) {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t received = 0;
        while (!bodyEnded_) {
            if (!buffered()) {
                const auto allowed = std::chrono::milliseconds(limits_.bodyGraceMs) +
                                     std::chrono::milliseconds(received * 1000 / limits_.bodyMinBytesPerSecond);
                const int left = millisecondsUntil(start + allowed);
                if (left <= 0 || !awaitClient(POLLIN, std::min(left, limits_.readTimeoutMs)) || fill() <= 0) {
                    return false;
                }
            }
            const char* data = buffer_.data() + begin_;
            const std::size_t available = end_ - begin_;
            if (framing_ == BodyFraming::Length) {
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(available, remaining_));
                begin_ += n;
                remaining_ -= n;
                received += n;
                bodyEnded_ = remaining_ == 0;
                if (!receiver(data, n)) return false;
            } else {
                begin_ += decoder_.feed(data, available, receiver);
                received += available;
                if (decoder_.state() == ChunkedDecoder::State::Invalid || decoder_.stopped()) return false;
                bodyEnded_ = decoder_.state() == ChunkedDecoder::State::Done;
            }
        }
        return true;
    }

    // Whether the body of the request was read to its end: the next request follows it.
    bool bodyEnded() const { return bodyEnded_; }

    // The bytes read and written since the last call.
    std::uint64_t takeMoved() { return std::exchange(moved_, 0); }

    // Waits at most `timeoutMs` for bytes to arrive on the socket.
    bool awaitBytes(int timeoutMs) const { return ready(POLLIN, timeoutMs); }

private:
    static constexpr std::size_t MAX_HEAD_BYTES = 64 * 1024;
    static constexpr std::size_t READ_BYTES = 64 * 1024;
    // How often a wait for room looks whether the client took bytes.
    static constexpr int ROOM_SLICE_MS = 250;

    static int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
    }

    // While an answer's head is held, the next write sends it together with its first body bytes.
    ssize_t put(const char* ptr, size_t size) {
        if (holding_ && held_.empty()) {
            held_.assign(ptr, size);
            return static_cast<ssize_t>(size);
        }
        if (held_.empty()) return send(nullptr, 0, ptr, size);
        // The held bytes go first and whole; what is returned counts only the caller's bytes.
        while (sentOfHeld_ < held_.size()) {
            const ssize_t n = send(held_.data() + sentOfHeld_, held_.size() - sentOfHeld_, ptr, size);
            if (n < 0) return n;
            const auto left = held_.size() - sentOfHeld_;
            if (static_cast<std::size_t>(n) < left) {
                sentOfHeld_ += static_cast<std::size_t>(n);
                continue;
            }
            releaseHeld();
            return n - static_cast<ssize_t>(left);
        }
        releaseHeld();
        return send(nullptr, 0, ptr, size);
    }

    // Appends what the socket has to the buffer; what was consumed is dropped first.
    ssize_t fill(int flags = 0) {
        if (begin_ == end_) {
            begin_ = end_ = 0;
        } else if (begin_ > 0 && buffer_.size() - end_ < READ_BYTES) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        if (buffer_.size() - end_ < READ_BYTES) buffer_.resize(end_ + READ_BYTES);
        ssize_t n;
        do {
            n = ::recv(socket_, buffer_.data() + end_, READ_BYTES, flags);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            moved_ += static_cast<std::uint64_t>(n);
        }
        return n;
    }

    void refuse(int status, const std::string& reason) {
        const std::string body = reason + "\n";
        const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                                   "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                   "Content-Length: " +
                                   std::to_string(body.size()) +
                                   "\r\nDate: " + httpDate(std::chrono::system_clock::now()) + "\r\n\r\n" + body;
        write(answer.data(), answer.size());
    }

    static const char* reasonPhrase(int status) {
        switch (status) {
            case 400:
                return "Bad Request";
            case 408:
                return "Request Timeout";
            case 431:
                return "Request Header Fields Too Large";
            default:
                return "Not Implemented";
        }
    }

    bool buffered() const { return begin_ < end_; }

    // poll's result for the socket: > 0 ready, 0 time out, < 0 failure.
    int pollSocket(short events, int timeoutMs) const {
        pollfd fd{socket_, events, 0};
        int result;
        do {
            result = ::poll(&fd, 1, timeoutMs);
        } while (result < 0 && errno == EINTR);
        return result;
    }
    bool ready(short events, int timeoutMs) const { return pollSocket(events, timeoutMs) > 0; }

    // The bytes sent that the client has not acknowledged yet; -1 where the system does not tell.
    std::int64_t unacknowledged() const {
#ifdef SIOCOUTQ
        int queued = 0;
        if (::ioctl(socket_, SIOCOUTQ, &queued) == 0) return queued;
#endif
        return -1;
    }

    // Sends `first` and then `second` in one call, as much as the socket takes at once; waits for room (awaitRoom)
    // only when there is none.
    ssize_t send(const char* first, std::size_t firstSize, const char* second, std::size_t secondSize) {
        iovec parts[2] = {{const_cast<char*>(first), firstSize}, {const_cast<char*>(second), secondSize}};
        msghdr message{};
        message.msg_iov = firstSize == 0 ? parts + 1 : parts;
        message.msg_iovlen = firstSize == 0 || secondSize == 0 ? 1 : 2;
        const ssize_t n = sendNow(message);
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return n;
        return awaitRoom(message);
    }

    // A send that does not wait: the bytes the socket took, or -1 with errno set.
    ssize_t sendNow(const msghdr& message) {
        while (true) {
            const ssize_t n = ::sendmsg(socket_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                moved_ += static_cast<std::uint64_t>(n);
                return n;
            }
            if (errno != EINTR) return -1;
        }
    }

    // Like ready, for a wait on the client that may be long: a slow client holds no worker that others need.
    bool awaitClient(short events, int timeoutMs) const {
        return ready(events, 0) || away([&] { return ready(events, timeoutMs); });
    }

    // Sends `message` once there is room, until the write time has passed without the client taking any of the bytes
    // sent: the bytes that it took, or -1. The system tells of room only once a good part of the send buffer is free
    // (on Linux a third of it, and the buffer grows to megabytes): a slow client that keeps reading may take longer
    // than the write time to free that much. So the wait counts the write time anew, each slice, when the client
    // took bytes: when a send that does not wait takes some (they were freed by the client's acknowledgements), or
    // when the bytes not yet acknowledged became fewer, where the system tells that count (Windows does not).
    ssize_t awaitRoom(const msghdr& message) {
        ssize_t taken = -1;
        away([&] {
            auto queued = unacknowledged();
            const auto bound = std::chrono::milliseconds(limits_.writeTimeoutMs);
            auto deadline = std::chrono::steady_clock::now() + bound;
            while (true) {
                if (pollSocket(POLLOUT, std::min(millisecondsUntil(deadline), ROOM_SLICE_MS)) < 0) return false;
                taken = sendNow(message);
                if (taken >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return taken >= 0;
                const auto now = std::chrono::steady_clock::now();
                const auto left = unacknowledged();
                if (left >= 0 && left < queued) {
                    queued = left;
                    deadline = now + bound;
                } else if (now >= deadline) {
                    answer_.cutByBound = true;
                    return false;
                }
            }
        });
        return taken;
    }

    // Runs `wait` away from the workers, when the stream has them.
    bool away(const std::function<bool()>& wait) const {
        if (workers_ == nullptr) return wait();
        bool arrived = false;
        workers_->awayWhile([&] { arrived = wait(); });
        return arrived;
    }

    void releaseHeld() {
        held_.clear();
        sentOfHeld_ = 0;
        holding_ = false;
    }

    void cachedAddress(bool peer, std::string& ip, int& port) const {
        Address& cached = peer ? peer_ : local_;
        if (!cached.known) {
            address(peer, cached.ip, cached.port);
            cached.known = true;
        }
        ip = cached.ip;
        port = cached.port;
    }

    void address(bool peer, std::string& ip, int& port) const {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        auto* any = reinterpret_cast<sockaddr*>(&storage);
        if ((peer ? ::getpeername(socket_, any, &length) : ::getsockname(socket_, any, &length)) != 0) return;
        std::array<char, NI_MAXHOST> host{};
        if (::getnameinfo(any, length, host.data(), host.size(), nullptr, 0, NI_NUMERICHOST) != 0) return;
        ip = host.data();
        if (storage.ss_family == AF_INET) {
            port = ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
        } else if (storage.ss_family == AF_INET6) {
            port = ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
        }
    }

    struct Address {
        bool known = false;
        std::string ip;
        int port = 0;
    };

    socket_t socket_;
    Limits limits_;
    WorkerPool* workers_;
    const HeadCheck::OwnAuthority& ours_;
    std::string originHead_;  // the head the library reads instead of the one received
    mutable Address peer_;
    mutable Address local_;
    bool holding_ = false;
    std::string held_;
    std::size_t sentOfHeld_ = 0;
    std::string buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t headLeft_ = 0;  // bytes of the checked head the library has not read yet
    std::size_t scanned_ = 0;   // bytes of a head looked at for its end so far
    std::optional<std::chrono::steady_clock::time_point> headDeadline_;
    BodyFraming framing_ = BodyFraming::None;
    std::uint64_t remaining_ = 0;  // of a body of known length
    ChunkedDecoder decoder_;
    bool bodyEnded_ = true;
    std::uint64_t moved_ = 0;
    // The answer being written.
    struct Answer {
        std::string path;
        bool headWritten = false;
        std::uint64_t bodySent = 0;
        bool cutByBound = false;  // the write bound passed with no byte taken by the client
    };
    Answer answer_;
};

// Decodes a body sent with a content coding ("gzip" or "deflate") for its receiver, as the library did.
class Inflater {
public:
    explicit Inflater(const httplib::ContentReceiver& receiver) : receiver_(receiver) {
        if (inflateInit2(&z_, 15 + 32) != Z_OK) throw std::runtime_error("Cannot start the body decoder");
    }
    ~Inflater() { inflateEnd(&z_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool push(const char* data, std::size_t size) {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z_.avail_in = static_cast<uInt>(size);
        std::array<char, 16 * 1024> out{};
        while (z_.avail_in > 0 && !ended_) {
            z_.next_out = reinterpret_cast<Bytef*>(out.data());
            z_.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) return false;
            ended_ = rc == Z_STREAM_END;
            const std::size_t produced = out.size() - z_.avail_out;
            if (produced > 0 && !receiver_(out.data(), produced)) return false;
        }
        return true;
    }
    bool ended() const { return ended_; }

private:
    const httplib::ContentReceiver& receiver_;
    z_stream z_{};
    bool ended_ = false;
};

// Reads a request body as `raw` gives it, decoded by its Content-Encoding.
bool readRequestBody(const std::function<bool(const httplib::ContentReceiver&)>& raw, const httplib::Request& request,
                     const httplib::ContentReceiver& receiver) {
    const auto coding = text::toLower(text::trim(request.get_header_value("Content-Encoding"), " \t"));
    if (coding.empty() || coding == "identity") return raw(receiver);
    if (coding != "gzip" && coding != "deflate") {
        throw UnsupportedMediaTypeException("Unsupported Content-Encoding: " + coding);
    }
    Inflater inflater(receiver);
    return raw([&](const char* data, std::size_t size) { return inflater.push(data, size); }) && inflater.ended();
}

// The stream of the connection whose request this thread is answering.
thread_local ConnectionStream* currentStream = nullptr;

// Whether a request announces a body.
bool declaresBody(const httplib::Request& request) {
    return request.has_header("Transfer-Encoding") ||
           (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
}

// Whether the routes of a method take the request's body.
bool readsBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// Marks the answer as the connection's last, once: the library adds a header as often as it is set.
void closeConnection(httplib::Response& response) {
    if (response.get_header_value("Connection") == "close") return;
    response.headers.erase("Connection");
    response.set_header("Connection", "close");
}

void addDate(httplib::Response& response) {
    if (!response.has_header("Date")) {
        response.set_header("Date", httpDate(std::chrono::system_clock::now()));
    }
}

}  // namespace

namespace {

// The parker's wake-up: a pipe, or on Windows (whose poll watches sockets only) a connected pair of loopback sockets.
#ifdef _WIN32
int openWakePipe(socket_t ends[2]) {
    return base::sys::openSocketPair(ends);
}
void closeWakeEnd(socket_t end) {
    base::sys::closeSocket(end);
}
ssize_t writeWakeEnd(socket_t end, const char* bytes, int size) {
    return ::send(end, bytes, size, 0);
}
ssize_t readWakeEnd(socket_t end, char* bytes, int size) {
    return ::recv(end, bytes, size, 0);
}
#else
int openWakePipe(socket_t ends[2]) {
    return ::pipe(ends);
}
void closeWakeEnd(socket_t end) {
    ::close(end);
}
ssize_t writeWakeEnd(socket_t end, const char* bytes, std::size_t size) {
    return ::write(end, bytes, size);
}
ssize_t readWakeEnd(socket_t end, char* bytes, std::size_t size) {
    return ::read(end, bytes, size);
}
#endif

}  // namespace

// Connections that wait for their next request, or for the rest of a request head, watched by one thread: a
// connection becomes a worker's task again only when bytes arrive.
class detail::ConnectionParker {
public:
    explicit ConnectionParker(std::shared_ptr<WorkerPool> pool) : pool_(std::move(pool)) {
        if (openWakePipe(wake_) != 0) throw std::runtime_error("Cannot create the wake-up pipe of the HTTP server");
        thread_ = std::thread([this] {
            base::runtime::setCurrentThreadName("qev-http-parker");
            run();
        });
    }
    ~ConnectionParker() {
        stop();
        closeWakeEnd(wake_[0]);
        closeWakeEnd(wake_[1]);
    }
    ConnectionParker(const ConnectionParker&) = delete;
    ConnectionParker& operator=(const ConnectionParker&) = delete;

    // Watches the socket until bytes arrive (then `resume` runs on a worker) or the deadline passes (then `expire`
    // runs on the watching thread). After stop, `expire` runs at once.
    void park(socket_t socket, std::chrono::steady_clock::time_point deadline, std::function<void()> resume,
              std::function<void()> expire) {
        {
            std::lock_guard lock(mutex_);
            if (!stopped_) {
                incoming_.push_back({socket, deadline, std::move(resume), std::move(expire)});
                wake();
                return;
            }
        }
        expire();
    }

    // Ends every parked connection and the watching thread. Idempotent.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
            wake();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    struct Parked {
        socket_t socket;
        std::chrono::steady_clock::time_point deadline;
        std::function<void()> resume;
        std::function<void()> expire;
    };

    void wake() {
        const char byte = 0;
        [[maybe_unused]] const auto written = writeWakeEnd(wake_[1], &byte, 1);
    }

    void run() {
        std::vector<Parked> watching;
        std::vector<pollfd> fds;
        while (true) {
            {
                std::lock_guard lock(mutex_);
                for (auto& parked : incoming_) watching.push_back(std::move(parked));
                incoming_.clear();
                if (stopped_) break;
            }
            const auto now = std::chrono::steady_clock::now();
            auto next = now + std::chrono::seconds(1);
            fds.assign(1, pollfd{wake_[0], POLLIN, 0});
            for (const auto& parked : watching) {
                fds.push_back(pollfd{parked.socket, POLLIN, 0});
                next = std::min(next, parked.deadline);
            }
            const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
            if (::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(waitMs, 0, 1000))) < 0 &&
                errno != EINTR) {
                break;
            }
            if (fds[0].revents != 0) {
                char drained[64];
                [[maybe_unused]] const auto read = readWakeEnd(wake_[0], drained, sizeof drained);
            }
            const auto after = std::chrono::steady_clock::now();
            std::vector<Parked> ready;
            std::vector<Parked> expired;
            std::vector<Parked> kept;
            for (std::size_t i = 0; i < watching.size(); ++i) {
                if (fds[i + 1].revents != 0) {
                    ready.push_back(std::move(watching[i]));
                } else if (watching[i].deadline <= after) {
                    expired.push_back(std::move(watching[i]));
                } else {
                    kept.push_back(std::move(watching[i]));
                }
            }
            watching = std::move(kept);
            for (auto& parked : ready) {
                try {
                    pool_->execute(std::move(parked.resume));
                } catch (...) {
                    parked.expire();  // the server is stopping
                }
            }
            for (auto& parked : expired) parked.expire();
        }
        for (auto& parked : watching) parked.expire();
        std::lock_guard lock(mutex_);
        for (auto& parked : incoming_) parked.expire();
        incoming_.clear();
    }

    std::shared_ptr<WorkerPool> pool_;
    socket_t wake_[2] = {INVALID_SOCKET, INVALID_SOCKET};
    std::mutex mutex_;
    std::vector<Parked> incoming_;
    bool stopped_ = false;
    std::thread thread_;
};

// The accept loop's wait, and its pause after an accept that failed for want of descriptors: a connection that
// closes (it frees one) or a stop ends the pause.
class detail::AcceptWake {
public:
    AcceptWake() {
        if (openWakePipe(ends_) != 0) throw std::runtime_error("Cannot create the wake-up pipe of the HTTP server");
    }
    ~AcceptWake() {
        closeWakeEnd(ends_[0]);
        closeWakeEnd(ends_[1]);
    }
    AcceptWake(const AcceptWake&) = delete;
    AcceptWake& operator=(const AcceptWake&) = delete;

    // A connection of the server closed.
    void connectionClosed() {
        ++closed_;
        if (pausing_) signal();
    }
    // The listening socket was shut down: the loop's wait ends.
    void stop() { signal(); }
    std::uint64_t closedSoFar() const { return closed_; }

    // Waits until the listening socket has a connection or a signal comes; false after a failed wait.
    bool awaitConnection(socket_t listening, bool& ready) {
        pollfd fds[2] = {{listening, POLLIN, 0}, {ends_[0], POLLIN, 0}};
        const int result = ::poll(fds, 2, -1);
        if (result < 0) return errno == EINTR;
        if (fds[1].revents != 0) drain();
        ready = fds[0].revents != 0;
        return true;
    }
    // Pauses at most `pause`, unless a connection closed since `closedBefore` was read.
    void pauseAfter(std::uint64_t closedBefore, std::chrono::milliseconds pause) {
        pausing_ = true;
        if (closed_ == closedBefore) {
            pollfd fd{ends_[0], POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::clamp<long long>(pause.count(), 0, 1 << 30)));
            drain();
        }
        pausing_ = false;
    }

private:
    // At most one byte waits in the pipe, so that a write never blocks.
    void signal() {
        if (signalled_.exchange(true)) return;
        const char byte = 0;
        [[maybe_unused]] const auto written = writeWakeEnd(ends_[1], &byte, 1);
    }
    void drain() {
        if (!signalled_.exchange(false)) return;
        char byte;
        [[maybe_unused]] const auto read = readWakeEnd(ends_[0], &byte, 1);
    }

    socket_t ends_[2] = {INVALID_SOCKET, INVALID_SOCKET};
    std::atomic<std::uint64_t> closed_{0};
    std::atomic<bool> pausing_{false};
    std::atomic<bool> signalled_{false};
};

namespace {

// A connection between its requests: its stream and how many requests it may still carry. It closes with the
// last task or parked entry that holds it.
struct Connection {
    Connection(socket_t socket, ConnectionStream::Limits limits, WorkerPool* workers,
               const HeadCheck::OwnAuthority& ours, std::size_t requests, std::shared_ptr<detail::AcceptWake> wake)
        : socket(socket), stream(socket, limits, workers, ours), left(requests), acceptWake(std::move(wake)) {}
    ~Connection() {
        ::shutdown(socket, SHUT_RDWR);
        base::sys::closeSocket(socket);
        if (acceptWake) acceptWake->connectionClosed();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    socket_t socket;
    ConnectionStream stream;
    std::size_t left;
    std::shared_ptr<detail::AcceptWake> acceptWake;
};

// What a failed accept calls for.
enum class AcceptFailure { Retry, Pause, End };

AcceptFailure acceptFailure() {
#ifdef _WIN32
    switch (WSAGetLastError()) {
        case WSAEMFILE:
        case WSAENOBUFS:
            return AcceptFailure::Pause;
        case WSAEINTR:
        case WSAEWOULDBLOCK:
        case WSAECONNRESET:
            return AcceptFailure::Retry;
        default:
            return AcceptFailure::End;
    }
#else
    switch (errno) {
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            return AcceptFailure::Pause;
        case EINTR:
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ECONNABORTED:
        case EPROTO:
            return AcceptFailure::Retry;
        default:
            return AcceptFailure::End;
    }
#endif
}

// The time-outs of an accepted socket's blocking calls, as the library set them.
void setTimeouts(socket_t sock, time_t readSeconds, time_t readMicros, time_t writeSeconds, time_t writeMicros) {
#ifdef _WIN32
    auto timeout = static_cast<DWORD>(readSeconds * 1000 + readMicros / 1000);
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    timeout = static_cast<DWORD>(writeSeconds * 1000 + writeMicros / 1000);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
#else
    timeval read{static_cast<decltype(timeval::tv_sec)>(readSeconds),
                 static_cast<decltype(timeval::tv_usec)>(readMicros)};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &read, sizeof read);
    timeval write{static_cast<decltype(timeval::tv_sec)>(writeSeconds),
                  static_cast<decltype(timeval::tv_usec)>(writeMicros)};
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &write, sizeof write);
#endif
}

}  // namespace

void detail::ConnectionServer::acceptConnections() {
    auto pause = acceptPause;
    while (true) {
        const socket_t listening = svr_sock_;
        if (listening == INVALID_SOCKET) break;
        bool ready = false;
        if (!acceptWake->awaitConnection(listening, ready)) {
            base::log::getLogger("HttpServer")->error("Cannot wait for connections: {}", std::strerror(errno));
            stopListening();
            break;
        }
        if (!ready || svr_sock_ == INVALID_SOCKET) continue;
        const auto closedBefore = acceptWake->closedSoFar();
        if (!workers->takesAtOnce()) {
            // Every worker is busy: the connection waits in the system's queue, where it holds no descriptor, rather
            // than in the workers' queue. The work under way may need descriptors (a body read piece by piece from
            // a file), which only the refusals of such queued requests would free once none is left.
            ++workerWaits_;
            acceptWake->pauseAfter(closedBefore, WORKER_PAUSE);
            continue;
        }
        const socket_t sock = ::accept(listening, nullptr, nullptr);
        if (sock == INVALID_SOCKET) {
            if (svr_sock_ == INVALID_SOCKET) break;
            const auto failure = acceptFailure();
            if (failure == AcceptFailure::Retry) continue;
            if (failure == AcceptFailure::End) {
                base::log::getLogger("HttpServer")->error("Cannot accept connections: {}", std::strerror(errno));
                stopListening();
                break;
            }
            // No descriptor left: the connection waits in the queue until one is free.
            ++acceptFailures_;
            acceptWake->pauseAfter(closedBefore, pause);
            pause = std::min(pause * 2, std::max(acceptPauseLimit, acceptPause));
            continue;
        }
        pause = acceptPause;
        setTimeouts(sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_, write_timeout_usec_);
#ifdef _WIN32
        // Winsock's sends have no flag that keeps them from waiting (MSG_DONTWAIT): the socket itself does not block.
        u_long nonBlocking = 1;
        ::ioctlsocket(sock, FIONBIO, &nonBlocking);
#endif
        try {
            workers->execute([this, sock] { process_and_close_socket(sock); });
        } catch (...) {
            base::sys::closeSocket(sock);  // the workers are shutting down
        }
    }
    workers->shutdown();
}

bool detail::ConnectionServer::process_and_close_socket(socket_t sock) {
    auto connection = std::make_shared<Connection>(
        sock,
        ConnectionStream::Limits{
            milliseconds(read_timeout_sec_, read_timeout_usec_), milliseconds(write_timeout_sec_, write_timeout_usec_),
            static_cast<int>(headTimeout.count()), std::max<std::uint64_t>(bodyMinBytesPerSecond, 1),
            static_cast<int>(bodyGrace.count())},
        workers.get(), ownAuthority, keep_alive_max_count_, acceptWake);
    serve(connection);
    return true;
}

void detail::ConnectionServer::stopListening() {
    std::lock_guard lock(listeningMutex_);
    if (listeningClosed_) return;
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock == INVALID_SOCKET) return;
    ::shutdown(sock, SHUT_RDWR);
    stoppedSocket_ = sock;
    if (acceptWake) acceptWake->stop();
}

void detail::ConnectionServer::closeListening() {
    std::lock_guard lock(listeningMutex_);
    listeningClosed_ = true;
    if (stoppedSocket_ != INVALID_SOCKET) {
        base::sys::closeSocket(stoppedSocket_);
        stoppedSocket_ = INVALID_SOCKET;
    }
    // A socket never accepted on.
    const socket_t left = svr_sock_.exchange(INVALID_SOCKET);
    if (left != INVALID_SOCKET) base::sys::closeSocket(left);
}

void detail::ConnectionServer::serve(const std::shared_ptr<void>& held) {
    const auto connection = std::static_pointer_cast<Connection>(held);
    auto& stream = connection->stream;
    bool mayLinger = true;
    while (connection->left > 0 && svr_sock_ != INVALID_SOCKET) {
        const auto head = stream.readHead();
        if (head == ConnectionStream::Head::Waiting && mayLinger && !stream.headDeadline()) {
            // A client that sends its next request right after an answer finds this worker still watching: the
            // hand-over to the parker and back would cost more than the short wait.
            mayLinger = false;
            if (stream.awaitBytes(NEXT_REQUEST_LINGER_MS)) continue;
        }
        if (head == ConnectionStream::Head::Waiting) {
            // The wait goes on off the workers: until the head's own deadline once it has begun, else for the
            // keep-alive time.
            const auto deadline = stream.headDeadline().value_or(std::chrono::steady_clock::now() +
                                                                 std::chrono::seconds(keep_alive_timeout_sec_));
            parker->park(
                connection->socket, deadline, [this, held] { serve(held); },
                [connection] { connection->stream.expire(); });
            return;
        }
        if (head != ConnectionStream::Head::Ready) return;
        bool closedByRequest = false;
        closeAfterAnswer = false;
        currentStream = &stream;
        stream.beginAnswer();
        // The last request the connection may carry is answered with "Connection: close".
        bool written = process_request(stream, connection->left == 1, closedByRequest, nullptr);
        currentStream = nullptr;
        written = stream.flush() && written;
        if (stream.takeMoved() >= LARGE_REQUEST_BYTES) base::runtime::returnFreeMemory();
        closeAfterAnswer = closeAfterAnswer || closedByRequest;
        --connection->left;
        mayLinger = true;
        if (!written || closeAfterAnswer || !stream.bodyEnded()) break;
    }
    closeAfterAnswer = false;
}

std::string httpDate(std::chrono::system_clock::time_point instant) {
    static constexpr const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    // Every answer carries the date, which changes once a second: each thread keeps the last text it made.
    thread_local bool made = false;
    thread_local std::time_t madeFor = 0;
    thread_local char text[40];
    if (made && madeFor == seconds) return text;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", DAYS[utc.tm_wday], utc.tm_mday,
                  MONTHS[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    made = true;
    madeFor = seconds;
    return text;
}

HttpServer::HttpServer(ServerOptions options) : options_(std::move(options)) {}

void HttpServer::makeLibraryServer() {
    // Constructing the library's server maps the library.
    auto made = std::make_unique<detail::ConnectionServer>();
    auto& server = *made;
    // Headers and body go out in separate writes; without this, small answers wait for the delayed ACK.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(options_.keepAliveMaxCount);
    server.set_keep_alive_timeout(static_cast<time_t>(options_.keepAliveTimeout.count()));
    server.set_read_timeout(static_cast<time_t>(options_.readTimeout.count()));
    server.set_write_timeout(static_cast<time_t>(options_.writeTimeout.count()));
    server.headTimeout = options_.headTimeout;
    server.bodyMinBytesPerSecond = options_.bodyMinBytesPerSecond;
    server.bodyGrace = options_.bodyGrace;
    server.ownAuthority = [host = options_.host, port = port_](std::string_view authority) {
        return namesServer(authority, host, port);
    };
    // The workers serve connections only: a process whose requests are all its own starts none. A server that
    // serves others idles between their requests, and what they freed must not wait for the next one to go back.
    base::runtime::returnFreeMemoryWhileIdle();
    pool_ = std::make_shared<WorkerPool>(options_.threadName, options_.minThreads, options_.maxThreads,
                                         options_.idleTimeout);

    const auto plain = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response, nullptr);
    };
    const auto streamed = [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) { handle(request, response, &reader); };
    server.Get(".*", plain);
    server.Options(".*", plain);
    server.Post(".*", streamed);
    server.Put(".*", streamed);
    server.Patch(".*", streamed);
    server.Delete(".*", streamed);

    // Answers the library makes itself (a malformed request, ...) get the Date header too.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request& request, httplib::Response& response) {
            // The library refuses a Range value it cannot read (416) before routing; the routes read the header
            // themselves, after what they check first (a route that answers no range ignores it).
            if (!routedRequest && response.status == 416 && request.has_header("Range")) {
                response.status = -1;
                // Marks a request whose body the route may read: handle reads it from the connection.
                static const httplib::ContentReader bodyOfTheConnection(
                    [](const httplib::ContentReceiver&) { return false; },
                    [](const httplib::MultipartContentHeader&, const httplib::ContentReceiver&) { return false; });
                handle(request, response, readsBody(request.method) ? &bodyOfTheConnection : nullptr);
                if (response.status == -1) response.status = 200;
                // Framed as a routed answer.
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!routedRequest && libraryErrorHandler_) {
                libraryErrorHandler_(request, response);
            }
            // Such an answer comes before the library reads any body: it would be taken for the next request.
            if (!routedRequest && declaresBody(request)) {
                closeConnection(response);
            }
            // The library frames only the answers it routed: a body given here must say its length, or it would
            // run into the next answer on a kept connection.
            if (!routedRequest && !response.body.empty() && !response.has_header("Content-Length")) {
                response.set_header("Content-Length", std::to_string(response.body.size()));
            }
            // The library stopped reading such a request part-way: what follows it on the connection is no request.
            if (!routedRequest && (response.status == 400 || response.status == 413 || response.status == 414)) {
                closeConnection(response);
            }
            addDate(response);
            return httplib::Server::HandlerResponse::Unhandled;
        }));
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        routedRequest = false;
        if (currentStream != nullptr) currentStream->answerWritten(request, const_cast<httplib::Response&>(response));
        closeAfterAnswer = response.get_header_value("Connection") == "close";
        if (requestLogger_) {
            requestLogger_(request, response);
        }
    });
    server.acceptPause = options_.acceptPause;
    server.acceptPauseLimit = options_.acceptPauseLimit;
    server.workers = pool_;
    server.acceptWake = std::make_shared<detail::AcceptWake>();
    server.parker = std::make_shared<detail::ConnectionParker>(pool_);
    server.adopt(std::exchange(listening_, INVALID_SOCKET));
    server_ = std::move(made);
}

HttpServer::~HttpServer() {
    bool boundOnly = false;
    {
        std::lock_guard lock(mutex_);
        boundOnly = port_ != 0 && !started_;
        if (boundOnly && listening_ != INVALID_SOCKET) {
            base::sys::closeSocket(std::exchange(listening_, INVALID_SOCKET));
        }
    }
    if (boundOnly) return;
    stop();
    join();
}

void HttpServer::handle(const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader* reader) {
    // The library would cut every answer by the parsed Range header; handlers do that themselves.
    const_cast<httplib::Request&>(request).ranges.clear();
    // The library cuts a query value at its last "=": the parameters are split here at the first one.
    const_cast<httplib::Request&>(request).params = queryParameters(request.target);
    routedRequest = true;
    // The body is read by its checked framing from the connection, never by the library's reader.
    ConnectionStream* const stream = currentStream;
    const httplib::ContentReader own(
        [stream, &request](const httplib::ContentReceiver& receiver) {
            return readRequestBody(
                [stream](const httplib::ContentReceiver& raw) { return stream->readBody(raw); }, request, receiver);
        },
        [](const httplib::MultipartContentHeader&, const httplib::ContentReceiver&) { return false; });
    Exchange exchange(request, response, reader != nullptr && stream != nullptr ? &own : reader);
    try {
        bool answered = false;
        for (const auto& filter : filters_) {
            if ((answered = filter(exchange))) {
                break;
            }
        }
        for (std::size_t i = 0; !answered && i < rewriteRules_.size(); ++i) {
            answered = rewriteRules_[i].apply(exchange);
        }
        if (!answered) {
            std::vector<std::string> allowed;
            switch (router_.dispatch(exchange, &allowed)) {
                case Router::Outcome::Handled:
                    break;
                case Router::Outcome::NotFound:
                    if (notFoundHandler_) {
                        notFoundHandler_(exchange);
                    } else {
                        response.status = 404;
                    }
                    break;
                case Router::Outcome::MethodNotAllowed: {
                    std::string allow;
                    for (const auto& method : allowed) {
                        allow += (allow.empty() ? "" : ", ") + method;
                    }
                    response.status = 405;
                    response.set_header("Allow", allow);
                    break;
                }
            }
        }
    } catch (...) {
        response = httplib::Response();
        response.status = 500;
        if (failureHandler_) {
            try {
                failureHandler_(exchange, std::current_exception());
            } catch (...) {
                response = httplib::Response();
                response.status = 500;
            }
        } else {
            try {
                throw;
            } catch (const RequestBodyTooLargeException&) {
                response.status = 413;
            } catch (const IncompleteRequestBodyException&) {
                response.status = 400;
            } catch (const UnsupportedMediaTypeException&) {
                response.status = 415;
            } catch (const std::exception& failure) {
                base::log::getLogger("HttpServer")
                    ->error("{} {} failed: {}", request.method, exchange.path(), failure.what());
            } catch (...) {
                base::log::getLogger("HttpServer")->error("{} {} failed", request.method, exchange.path());
            }
        }
    }
    if (reader != nullptr && !exchange.bodyRead()) {
        // The unread body would be taken for the next request on this connection: read a small one away, and
        // close the connection after a large one.
        constexpr std::size_t DRAIN_LIMIT = 8 * 1024 * 1024;
        std::size_t drained = 0;
        // A body announced larger than that is not waited for at all.
        const bool done =
            announcedBodyLength(request) <= DRAIN_LIMIT && exchange.readBody([&](const char*, std::size_t length) {
                drained += length;
                return drained <= DRAIN_LIMIT;
            });
        if (!done) {
            closeConnection(response);
        }
    }
    // A body left unread, or read part-way, would be taken for the next request: the library reads none for GET
    // and OPTIONS.
    if (reader != nullptr ? !exchange.bodyComplete() : declaresBody(request)) {
        closeConnection(response);
    }
    addDate(response);
    if (stream != nullptr) stream->answeredAs(exchange.path());
    // A body of known length follows the head at once (a whole one, or the first piece of a sized source): the two
    // leave together. The pieces of a chunked answer may come at any pace, and its head is not held for them.
    if (stream != nullptr && request.method != "HEAD" && !response.is_chunked_content_provider_ &&
        (!response.body.empty() || response.content_provider_)) {
        stream->holdHead();
    }
}

namespace {

// The request target and the authority of an absolute URL.
std::pair<std::string, std::string> targetOf(const std::string& url) {
    const auto scheme = url.find("://");
    const auto from = scheme == std::string::npos ? 0 : scheme + 3;
    const auto slash = url.find_first_of("/?#", from);
    std::string authority = url.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    std::string target = slash == std::string::npos ? "/" : url.substr(slash);
    if (const auto fragment = target.find('#'); fragment != std::string::npos) target.resize(fragment);
    if (target.empty() || target.front() == '?') target.insert(target.begin(), '/');
    return {std::move(target), std::move(authority)};
}

// The body of an answer, pulled piece by piece: its string, or its content provider as the library would call it.
class AnswerBody {
public:
    explicit AnswerBody(std::shared_ptr<httplib::Response> response) : response_(std::move(response)) {}

    bool next(const base::http::BodySink& sink) {
        auto& response = *response_;
        if (!response.content_provider_) {
            if (!response.body.empty()) sink(response.body.data(), response.body.size());
            return false;
        }
        bool ended = false;
        httplib::DataSink out;
        out.write = [&](const char* data, std::size_t size) {
            offset_ += size;
            sink(data, size);
            return true;
        };
        out.done = [&ended] { ended = true; };
        out.is_writable = [] { return true; };
        // A provider without a length is kept as one that ignores the length.
        const std::size_t left = response.is_chunked_content_provider_ ? 0 : response.content_length_ - offset_;
        const bool going = response.content_provider_(offset_, left, out);
        if (!going) throw base::http::ProtocolError("the answer's body broke off");
        if (!response.is_chunked_content_provider_) ended = offset_ >= response.content_length_;
        if (ended) response.content_provider_success_ = true;
        return !ended;
    }

private:
    std::shared_ptr<httplib::Response> response_;
    std::size_t offset_ = 0;
};

}  // namespace

base::http::InProcessAnswer HttpServer::answerInProcess(const base::http::Request& sent,
                                                        const std::string& userAgent) {
    auto request = std::make_shared<httplib::Request>();
    auto response = std::make_shared<httplib::Response>();
    auto [target, authority] = targetOf(sent.url);
    request->method = base::text::toUpper(sent.method);
    request->target = target;
    request->path = target.substr(0, target.find('?'));
    request->version = "HTTP/1.1";
    for (const auto& header : sent.headers.entries()) request->headers.emplace(header.name, header.value);
    // What the client adds to every request it sends over the network.
    const auto addMissing = [&request](const char* name, const std::string& value) {
        if (!firstHeader(request->headers, name)) request->headers.emplace(name, value);
    };
    addMissing("Host", authority);
    if (!userAgent.empty()) addMissing("User-Agent", userAgent);
    addMissing("Accept", "*/*");
    const bool sendsBody = static_cast<bool>(sent.bodySource) || request->method == "POST" ||
                           request->method == "PUT" || request->method == "PATCH";
    if (sendsBody && request->method != "HEAD") {
        if (!sent.bodySource || sent.bodyLength) {
            addMissing("Content-Length", std::to_string(sent.bodyLength.value_or(0)));
        } else {
            addMissing("Transfer-Encoding", "chunked");
        }
    }

    base::http::InProcessAnswer answer;
    const auto finish = [&](bool withBody) {
        if (response->status == -1) response->status = 200;
        if (!response->has_header("Content-Type") &&
            (!response->body.empty() || response->content_length_ > 0 || response->content_provider_)) {
            response->set_header("Content-Type", "text/plain");
        }
        if (response->content_provider_ && response->is_chunked_content_provider_) {
            response->set_header("Transfer-Encoding", "chunked");
        } else if (!response->has_header("Content-Length")) {
            response->set_header("Content-Length", std::to_string(response->content_provider_
                                                                      ? response->content_length_
                                                                      : response->body.size()));
        }
        if (requestLogger_) requestLogger_(*request, *response);
        answer.status = response->status;
        for (const auto& [name, value] : response->headers) answer.headers.add(name, value);
        if (withBody && request->method != "HEAD" && (response->content_provider_ || !response->body.empty())) {
            answer.next = [body = std::make_shared<AnswerBody>(response), request](const base::http::BodySink& sink) {
                return body->next(sink);
            };
        }
        return std::move(answer);
    };

    // The head is checked as it would go on the wire.
    std::string head;
    head.append(request->method).append(" ").append(request->target).append(" HTTP/1.1\r\n");
    for (const auto& [name, value] : request->headers) head.append(name).append(": ").append(value).append("\r\n");
    head.append("\r\n");
    const auto check = HeadCheck::of(head);
    if (!check.sound()) {
        response->status = check.status;
        response->set_header("Connection", "close");
        response->set_content(check.reason + "\n", "text/plain; charset=utf-8");
        addDate(*response);
        return finish(true);
    }
    // The body is read from the request as it is sent: by pieces of the size a connection gives.
    const httplib::ContentReader reader(
        [&sent, request](const httplib::ContentReceiver& receiver) {
            return readRequestBody(
                [&sent](const httplib::ContentReceiver& raw) {
                    if (!sent.bodySource) return true;
                    // A body of known length needs no more room than it has (and one more byte to see its end).
                    constexpr std::size_t PIECE = 256 * 1024;
                    const std::size_t room =
                        sent.bodyLength ? std::min<std::size_t>(PIECE, static_cast<std::size_t>(*sent.bodyLength) + 1)
                                        : PIECE;
                    std::string buffer(room, '\0');
                    std::uint64_t given = 0;
                    while (true) {
                        const std::size_t n = sent.bodySource(buffer.data(), buffer.size());
                        if (n == 0) break;
                        given += n;
                        if (!raw(buffer.data(), n)) return false;
                    }
                    return !sent.bodyLength || given == static_cast<std::uint64_t>(*sent.bodyLength);
                },
                *request, receiver);
        },
        [](const httplib::MultipartContentHeader&, const httplib::ContentReceiver&) { return false; });
    // The thread may be answering a request of a connection itself: that one's stream is not this request's.
    ConnectionStream* const outer = std::exchange(currentStream, nullptr);
    const bool outerRouted = routedRequest;
    try {
        handle(*request, *response, readsBody(request->method) ? &reader : nullptr);
    } catch (...) {
        currentStream = outer;
        routedRequest = outerRouted;
        throw;
    }
    currentStream = outer;
    routedRequest = outerRouted;
    return finish(true);
}

namespace {

// A socket bound to the first of `host`'s addresses that takes `port` (0: a free one), listening with as long a
// queue as the system allows; INVALID_SOCKET when none does. An IPv6 address takes IPv4 connections too. Address
// reuse only, never sharing: a port another listener holds is taken.
socket_t bindListening(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return INVALID_SOCKET;
    socket_t bound = INVALID_SOCKET;
    for (const addrinfo* at = found; at != nullptr && bound == INVALID_SOCKET; at = at->ai_next) {
        int type = at->ai_socktype;
#ifdef SOCK_CLOEXEC
        type |= SOCK_CLOEXEC;
#endif
        const socket_t sock = ::socket(at->ai_family, type, at->ai_protocol);
        if (sock == INVALID_SOCKET) continue;
        const int yes = 1;
        const int no = 0;
        // Headers and body go out in separate writes; without this, small answers wait for the delayed ACK. The
        // accepted connections take the setting from here.
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
        if (at->ai_family == AF_INET6) {
            setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&no), sizeof no);
        }
#ifdef _WIN32
        // Windows's SO_REUSEADDR would let a second listener take the port too: this one keeps it alone instead.
        setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
        if (::bind(sock, at->ai_addr, static_cast<socklen_t>(at->ai_addrlen)) == 0 && ::listen(sock, SOMAXCONN) == 0) {
            bound = sock;
        } else {
            base::sys::closeSocket(sock);
        }
    }
    freeaddrinfo(found);
    return bound;
}

// The port a socket is bound to; 0 when it cannot be read.
int boundPort(socket_t sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

}  // namespace

int HttpServer::bind(int port) {
    std::lock_guard lock(mutex_);
    if (port_ != 0) {
        return port_;
    }
    if (port < 0 || port > 65535) {
        throw ServerBindException("Invalid port " + std::to_string(port));
    }
    const socket_t sock = bindListening(options_.host, port);
    const int bound = sock == INVALID_SOCKET ? 0 : boundPort(sock);
    if (bound <= 0) {
        if (sock != INVALID_SOCKET) base::sys::closeSocket(sock);
        throw ServerBindException(port == 0 ? "Could not bind to a free port on " + options_.host
                                            : "Could not bind to " + options_.host + ":" + std::to_string(port));
    }
    listening_ = sock;
    port_ = bound;
    return port_;
}

void HttpServer::start() {
    bind();
    std::lock_guard lock(mutex_);
    if (started_) {
        return;
    }
    started_ = true;
    base::runtime::keepLargeFreeRuns();
    listener_ = std::thread([this] {
        base::runtime::setCurrentThreadName(options_.threadName + "-acceptor");
        if (awaitLibraryServer()) {
            server_->acceptConnections();
            server_->closeListening();
            // The workers have ended: the connections that wait for a next request end too.
            server_->parker->stop();
        }
        std::lock_guard ended(mutex_);
        listenerEnded_ = true;
        ended_.notify_all();
    });
}

bool HttpServer::awaitLibraryServer() {
    while (true) {
        socket_t listening = INVALID_SOCKET;
        {
            std::lock_guard lock(mutex_);
            if (server_) return true;
            if (stopped_) {
                if (listening_ != INVALID_SOCKET) base::sys::closeSocket(std::exchange(listening_, INVALID_SOCKET));
                return false;
            }
            listening = listening_;
        }
        // The socket stays open while this thread waits on it: only this thread closes it, and the library's
        // server takes it over without closing it. A stop shuts it down, which ends the wait at once; the time-out
        // bounds the wait where it does not.
        pollfd watched{listening, POLLIN, 0};
        const int ready = ::poll(&watched, 1, 100);
        if (ready <= 0) continue;
        std::lock_guard lock(mutex_);
        if (server_ || stopped_) continue;
        try {
            makeLibraryServer();
        } catch (const std::exception& failure) {
            base::log::getLogger("HttpServer")->error("Cannot accept connections: {}", failure.what());
            stopped_ = true;
        }
    }
}

void HttpServer::acceptNow() {
    std::lock_guard lock(mutex_);
    if (started_ && !stopped_ && !server_) makeLibraryServer();
}

void HttpServer::stop() {
    std::lock_guard lock(mutex_);
    if (!started_ || stopped_) {
        return;
    }
    stopped_ = true;
    if (server_) {
        server_->stopListening();
    } else if (listening_ != INVALID_SOCKET) {
        ::shutdown(listening_, SHUT_RDWR);
    }
}

void HttpServer::join() {
    std::thread listener;
    {
        std::lock_guard lock(mutex_);
        listener = std::move(listener_);
    }
    if (listener.joinable()) {
        listener.join();
    }
}

bool HttpServer::awaitEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!started_) return true;
    return ended_.wait_for(lock, timeout, [this] { return listenerEnded_.load(); });
}

std::string HttpServer::url() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

std::shared_ptr<WorkerPool> HttpServer::workerPool() const {
    std::lock_guard lock(mutex_);
    return pool_;
}
std::uint64_t HttpServer::workerWaits() const {
    std::lock_guard lock(mutex_);
    return server_ ? server_->workerWaits() : 0;
}

std::uint64_t HttpServer::acceptFailures() const {
    std::lock_guard lock(mutex_);
    return server_ ? server_->acceptFailures() : 0;
}

}  // namespace base::httpserver
