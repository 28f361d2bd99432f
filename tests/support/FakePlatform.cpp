/*
 * Runs a scripted HTTP server on a loopback port and records what clients send to it. The
 * library's accept loop runs on a thread owned by the fake and hands each connection to another
 * thread, which loops over that connection's requests through one buffered stream. A request
 * becomes a record, is matched to an exact or prefix route, and the handler's reply is then turned
 * into the library's response. Records and routes share one mutex, released before a handler runs;
 * the open sockets have a lock of their own. Stopping shuts those sockets down before it joins the
 * accept thread.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/sys/PosixSockets.h"

namespace support {

namespace {
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts keep bytes above 127 from reaching tolower as negative values, which is
        // undefined behaviour.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Turns "a%2Bb+c" into "a+b c". A '%' with fewer than two characters after it is kept as it
// stands, so "50%" stays "50%".
std::string formDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (sameText(k, name)) return v;
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::headerValues(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : headers) {
        if (sameText(k, name)) out.push_back(v);
    }
    return out;
}

// Splits at '&', then at the first '=' of each pair: "a=1&&b&k=x=y" gives a="1", b="" and k="x=y".
// Empty pairs are skipped, and a repeated name keeps all its values because the result is a
// multimap.
std::multimap<std::string, std::string> RecordedRequest::formFields() const {
    std::multimap<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= body.size() && !body.empty()) {
        auto end = body.find('&', start);
        std::string pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto eq = pair.find('=');
        if (!pair.empty()) {
            out.emplace(formDecode(pair.substr(0, eq)), eq == std::string::npos ? "" : formDecode(pair.substr(eq + 1)));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Names and versions go into the JSON without escaping, so they must hold no quotes or
// backslashes. For {"files","v1"} the baseURL ends in "/files/v1"; an empty list gives "[]".
std::string FakePlatform::apiListing(const std::vector<std::pair<std::string, std::string>>& apis) const {
    std::string list;
    for (const auto& [api, version] : apis) {
        if (!list.empty()) list += ",";
        list += "{\"api\":\"" + api + "\",\"version\":\"" + version + "\",\"baseURL\":\"" + url() + "/" + api + "/" +
                version + "\",\"parameters\":{}}";
    }
    return "[" + list + "]";
}

void FakePlatform::serveApiLookup(const std::vector<std::pair<std::string, std::string>>& apis) {
    // The listing is built once, here, and served unchanged; url() is already final because the
    // constructor has bound the port.
    on("GET", "/lookup/v1/platform/apis", Reply::json(apiListing(apis)));
}

void FakePlatform::serveEveryApi() {
    static const std::string prefix = "/lookup/v1/platform/apis/";
    // The rest of the path is split at its first slash: "files/v1" gives API "files" and version
    // "v1", and without a slash the version is empty. The handler keeps `this`, which holds
    // because stop() waits for running handlers before the members are destroyed.
    onPrefix("GET", prefix, [this](const RecordedRequest& request) {
        const std::string pair = request.path.substr(prefix.size());
        const auto slash = pair.find('/');
        const std::string version = slash == std::string::npos ? "" : pair.substr(slash + 1);
        return Reply::json(apiListing({{pair.substr(0, slash), version}}));
    });
}

namespace {
// Serves each connection on a thread of its own. The library's pool has as many workers as processors (at least 8),
// and a connection that a client keeps alive holds its worker while it waits for a next request: on a machine with
// few processors a client's idle connections would keep its next connection waiting for a keep-alive time.
class ThreadPerConnection final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override {
        // The flag is shared by the thread and its list entry, so it stays valid when the vector
        // moves its entries.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(mutex_);
        // Threads whose connection has ended are joined as new ones start.
        std::erase_if(threads_, [](Worker& w) {
            // The flag is set after the connection's work, so a join here is brief. It cannot be
            // left out: destroying a std::thread that is still joinable terminates the process.
            if (!w.done->load()) return false;
            w.thread.join();
            return true;
        });
        threads_.push_back({std::thread([fn = std::move(fn), done] {
                                fn();
                                *done = true;
                            }),
                            done});
    }
    void shutdown() override {
        // The list is moved out under the lock and joined outside it, so a long-running connection
        // does not hold the mutex.
        std::vector<Worker> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& w : threads) w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex mutex_;
    std::vector<Worker> threads_;
};
}  // namespace

FakePlatform::FakePlatform() {
    // The library takes ownership of the queue returned here and deletes it after its accept loop
    // ends.
    server_.new_task_queue = [] { return new ThreadPerConnection(); };
    server_.set_keep_alive_max_count(100000);
    server_.set_tcp_nodelay(true);
    // stop() shuts down the connections clients keep open (closeConnections).
    server_.set_keep_alive_timeout(30);
    // One handler takes every path of the methods below, so routing is left to handle() and routes
    // can be added while the server runs.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    for (const char* m : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        std::string method = m;
        if (method == "GET") server_.Get(".*", handler);
        if (method == "POST") server_.Post(".*", handler);
        if (method == "PUT") server_.Put(".*", handler);
        if (method == "DELETE") server_.Delete(".*", handler);
        if (method == "PATCH") server_.Patch(".*", handler);
        if (method == "OPTIONS") server_.Options(".*", handler);
    }
    // Binding comes before the thread starts, so port_ is set once and url() can be read from
    // other threads without a lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the fake platform cannot listen on 127.0.0.1");
    // listen_after_bind blocks until the server stops, hence the thread. The constructor then
    // waits until the server runs, so a stop() right after construction finds a running server to
    // end.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
}

namespace {
// The stream of one connection: reads through a buffer, each read and write waiting for the socket at most the
// server's time-out.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    bool is_readable() const override { return start_ < end_ || ready(POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return ready(POLLOUT, writeTimeoutMs_); }

    // Returns what the buffer still holds before asking the socket again: with 100 bytes buffered,
    // two reads of 60 give 60 and then 40. A time-out or error gives -1, and 0 means the peer has
    // closed.
    ssize_t read(char* ptr, size_t size) override {
        if (start_ == end_) {
            if (!ready(POLLIN, readTimeoutMs_)) return -1;
            const auto n = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (n <= 0) return n;
            start_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, n);
        start_ += n;
        return static_cast<ssize_t>(n);
    }

    // May send fewer bytes than asked; the result is the number sent. MSG_NOSIGNAL makes a write
    // to a closed connection fail with an error instead of raising SIGPIPE.
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return ::send(sock_, ptr, static_cast<int>(size), MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

    // Waits for the next request's first bytes, in slices that look at `stopping` between them: false when the
    // connection ends or the server stops first, or when `timeout` passes.
    bool awaitRequest(std::chrono::seconds timeout, const std::atomic<bool>& stopping) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!stopping) {
            // Buffered bytes count first, since a client may send its next request along with the
            // previous one. Polling takes nothing from the socket, and the 50 ms slice bounds how
            // late a stop is noticed.
            if (start_ < end_ || ready(POLLIN, 50)) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
        }
        return false;
    }

private:
    // poll also reports hang-ups and errors, so this is true for a closed peer as well; the recv
    // that follows then tells the end. A time-out or a failed poll gives false.
    bool ready(short events, int timeoutMs) const {
        pollfd fd{sock_, events, 0};
        return ::poll(&fd, 1, timeoutMs) > 0;
    }

    template <typename Query>
    void address(Query query, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        char text[NI_MAXHOST] = "";
        // When either lookup fails, ip and port keep the values the caller gave them.
        if (query(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, text, sizeof text, nullptr, 0,
                          NI_NUMERICHOST) != 0) {
            return;
        }
        port = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(address).sin6_port
                                                   : reinterpret_cast<const sockaddr_in&>(address).sin_port);
        ip = text;
    }

    socket_t sock_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    char buffer_[4096];
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

// Joins the library's split time-outs into one for poll: 5 s and 500000 us give 5500.
int milliseconds(time_t seconds, time_t microseconds) {
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}
}  // namespace

// The library's loop over a connection's requests, but for its wait for a next request, which ends as the server
// stops instead of at the end of the keep-alive time.
bool ConnectionTrackingServer::process_and_close_socket(socket_t sock) {
    {
        std::lock_guard lock(socketsMutex_);
        // closeConnections sets the flag and walks the set under this same lock. So a socket is
        // either in the set when it walks, or finds the flag set here; none slips between the two.
        if (closing_) ::shutdown(sock, SHUT_RDWR);
        sockets_.insert(sock);
    }
    // One stream lives as long as the connection, because a read can take in the start of the next
    // request, which a new buffer would lose.
    ConnectionStream stream(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
                            milliseconds(write_timeout_sec_, write_timeout_usec_));
    bool served = false;
    for (std::size_t left = keep_alive_max_count_;
         left > 0 && stream.awaitRequest(std::chrono::seconds(keep_alive_timeout_sec_), closing_); --left) {
        bool closed = false;
        // The second argument tells the library that this is the last request allowed, so it
        // closes the connection after it; `closed` comes back true when the connection is not to
        // be reused.
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed) break;
    }
    // Closed under the lock, so that closeConnections never shuts down a number given to another file.
    std::lock_guard lock(socketsMutex_);
    sockets_.erase(sock);
    ::shutdown(sock, SHUT_RDWR);
    base::sys::closeSocket(sock);
    return served;
}

void ConnectionTrackingServer::closeConnections() {
    std::lock_guard lock(socketsMutex_);
    closing_ = true;
    for (const socket_t sock : sockets_) ::shutdown(sock, SHUT_RDWR);
}


FakePlatform::~FakePlatform() {
    stop();
}

void FakePlatform::stop() {
    // Accepting ends first, then the connections, then the join. The accept thread waits for the
    // connection threads as it finishes, so joining before closeConnections would wait for idle
    // clients. The joinable check lets the destructor repeat an explicit stop().
    server_.stop();
    server_.closeConnections();
    if (thread_.joinable()) thread_.join();
}

std::string FakePlatform::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void FakePlatform::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    // A second registration for the same method and path replaces the first.
    exact_[{method, path}] = std::move(handler);
}

void FakePlatform::on(const std::string& method, const std::string& path, Reply reply) {
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakePlatform::onPrefix(const std::string& method, const std::string& prefix, Handler handler) {
    std::lock_guard lock(mutex_);
    prefixes_.push_back({{method, prefix}, std::move(handler)});
}

std::vector<RecordedRequest> FakePlatform::requests() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::size_t FakePlatform::count(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // The query is not part of the recorded path, so "/a?x=1" and "/a" both count for "/a".
    for (const auto& r : records_) n += (r.method == method && r.path == path) ? 1 : 0;
    return n;
}

std::vector<RecordedRequest> FakePlatform::requestsTo(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> found;
    for (const auto& r : records_) {
        if (r.method == method && r.path == path) found.push_back(r);
    }
    return found;
}

std::vector<RecordedRequest> FakePlatform::apiRequests() const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> found;
    for (const auto& r : records_) {
        // GET /timestamp is neither a lookup nor a token request, so it is included.
        if (r.path.rfind("/lookup/", 0) != 0 && r.path != "/oauth2/token") found.push_back(r);
    }
    return found;
}

std::size_t FakePlatform::connections() const {
    std::lock_guard lock(mutex_);
    return ports_.size();
}

void FakePlatform::clearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
    // A connection that stays open across this call is counted again at its next request.
    ports_.clear();
}

void FakePlatform::handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest record;
    record.method = req.method;
    // The raw target is used because the library's own path is already percent-decoded.
    std::string target = req.target;
    auto q = target.find('?');
    record.path = target.substr(0, q);
    record.query = q == std::string::npos ? "" : target.substr(q + 1);
    for (const auto& [k, v] : req.headers) {
        // The library adds these four entries itself; they did not come from the client.
        if (k == "REMOTE_ADDR" || k == "REMOTE_PORT" || k == "LOCAL_ADDR" || k == "LOCAL_PORT") continue;
        record.headers.emplace_back(k, v);
    }
    record.body = req.body;
    record.remotePort = req.remote_port;

    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so a handler that calls count() already finds its own
        // request included.
        records_.push_back(record);
        ++received_;
        ports_.insert(req.remote_port);
        auto it = exact_.find({req.method, record.path});
        if (it != exact_.end()) {
            handler = it->second;
        } else {
            std::size_t best = 0;
            for (const auto& [key, h] : prefixes_) {
                // The longest matching prefix wins: "/lookup/v1/" beats "/lookup/". With equal
                // lengths, >= lets the one registered later win.
                if (key.first == req.method && record.path.rfind(key.second, 0) == 0 && key.second.size() >= best) {
                    best = key.second.size();
                    handler = h;
                }
            }
        }
    }
    // Runs on a copy of the handler with the mutex released, so it may call on() or requests(),
    // which take that mutex, and a slow one does not hold up other connections.
    Reply reply = handler ? handler(record) : Reply::text("no route " + req.method + " " + record.path, 404);
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    // The server would cut every 2xx answer to the request's Range itself; a scripted partial answer opts out.
    if (reply.exactBody) const_cast<httplib::Request&>(req).ranges.clear();
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.headers.emplace(k, v);
    if (reply.drop) {
        // The headers announce 1000 bytes, but the provider gives up before sending one, so the
        // client sees a body cut short. The reply's own body and content type are not used.
        res.set_content_provider(1000, "application/octet-stream",
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (reply.contentType) {
        res.set_content(reply.body, reply.contentType->c_str());
    } else {
        res.body = reply.body;
    }
}

}  // namespace support
