// The request line, headers and body as the local service sees them: the input goes as raw bytes over a socket to
// the service's server base (Host check, rewrite rules, router, a BaseServlet with byte ranges) bound on
// 127.0.0.1. Every answer is a well-formed HTTP/1.1 status line, and no request makes a route fail unexpectedly
// (500): malformed requests are the library's 4xx, refusals the servlet's 400.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "base/http/HttpClient.h"
#include "base/log/Log.h"
#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

namespace {

namespace server = ostrel::platform::data::local::common::server;
using ostrel::platform::data::local::dataservice::server::BaseServlet;

class FuzzServlet : public BaseServlet {
public:
    using BaseServlet::BaseServlet;

protected:
    void servletRoutes(base::httpserver::Routes& routes) override {
        routes.get("/{id}", [](base::httpserver::Exchange& exchange) {
            exchange.response().set_content(
                boost::json::serialize(boost::json::object{{"id", exchange.pathParam("id").size()}}),
                "application/json");
        });
        routes.get("/{id}/blob", [](base::httpserver::Exchange& exchange) {
            exchange.response().set_content(std::string(1000, 'b'), "application/octet-stream");
        });
        routes.put("/{id}/data", [](base::httpserver::Exchange& exchange) {
            const std::string body = exchange.body();
            exchange.response().set_content(std::to_string(body.size()), "text/plain");
        });
        routes.post("/{id}/data", [](base::httpserver::Exchange& exchange) {
            std::size_t total = 0;
            exchange.readBody([&](const char*, std::size_t length) {
                total += length;
                return true;
            });
            exchange.response().set_content(std::to_string(total), "text/plain");
        });
        routes.get("/{id}/refused", [](base::httpserver::Exchange& exchange) {
            throw std::invalid_argument("refused: " + std::to_string(exchange.pathParam("id").size()));
        });
        routes.get("/files/*", [](base::httpserver::Exchange& exchange) {
            exchange.response().set_content(std::to_string(exchange.pathParam("*").size()), "text/plain");
        });
    }
};

struct FuzzBootstrap : server::BootstrapBase {
    void init(server::WebAppContext& context) override {
        context.mount("/catalogs", std::make_shared<FuzzServlet>(context.hostPolicy(), true));
    }
};

server::ServerBaseSettings fuzzSettings() {
    server::ServerBaseSettings settings;
    settings.name = "FuzzServer";
    settings.minThreads = 2;
    settings.maxThreads = 16;
    settings.rewriteRules = {base::httpserver::RewriteRule::compactSlashes()};
    settings.bootstrap = [] { return std::unique_ptr<server::BootstrapBase>(std::make_unique<FuzzBootstrap>()); };
    return settings;
}

class FuzzServer : public server::ServerBase {
public:
    FuzzServer() : ServerBase(fuzzSettings()) {}

protected:
    std::string host() const override { return "127.0.0.1"; }
    void onStart(const std::string&) override {}
};

int serverPort() {
    static const int port = [] {
        base::log::setRootLevel(spdlog::level::off);
        static FuzzServer running;  // lives until the process ends
        running.start(false);
        return running.port();
    }();
    return port;
}

// The input with every "\xF5" L p1..pL n1 n2 standing for the L bytes p (1 to 32) repeated to about
// (n1 + 256 n2) * 4096 bytes, so that small inputs can make many headers and large bodies; at most 9 MiB in all (just
// over what a whole body may hold). Handed over piece by piece, never held whole.
class ExpandedInput {
public:
    explicit ExpandedInput(std::string_view input) : input_(input) {}

    // The next piece; empty at the end.
    std::string_view next() {
        while (fillLeft_ == 0 && input_.size() >= 2 && input_.front() == '\xF5') {
            const std::size_t length = std::clamp<std::size_t>(static_cast<unsigned char>(input_[1]) % 33, 1, 32);
            if (input_.size() < 4 + length) break;
            const auto pattern = input_.substr(2, length);
            const std::size_t blocks =
                static_cast<unsigned char>(input_[2 + length]) + 256u * static_cast<unsigned char>(input_[3 + length]);
            const std::size_t repeats = std::min(blocks * 4096, kMaxExpanded - expanded_) / length;
            fillLeft_ = repeats * length;
            expanded_ += fillLeft_;
            fill_.clear();
            for (std::size_t i = 0; i < repeats && fill_.size() < (1 << 20); ++i) fill_.append(pattern);
            input_.remove_prefix(4 + length);
        }
        if (fillLeft_ > 0) {
            const std::size_t n = std::min(fillLeft_, fill_.size());
            fillLeft_ -= n;
            return std::string_view(fill_).substr(0, n);
        }
        const auto marker = input_.find('\xF5', 1);
        const auto piece = input_.substr(0, marker);
        input_.remove_prefix(piece.size());
        return piece;
    }

private:
    static constexpr std::size_t kMaxExpanded = std::size_t{9} << 20;
    std::string_view input_;
    std::string fill_;
    std::size_t fillLeft_ = 0;
    std::size_t expanded_ = 0;
};

// A system call retried while the fuzzer's timer signal interrupts it.
template <class Call>
auto retried(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}

bool connected(int fd, const sockaddr_in& address) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno != EINTR) return false;
    // The connection goes on being made: wait for it.
    pollfd ready{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    return retried([&] { return poll(&ready, 1, 5000); }) == 1 &&
           getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Sends the request bytes, ends the sending side and reads the answer until the server closes.
std::string exchange(std::string_view request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    FUZZ_CHECK(fd >= 0, "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(serverPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FUZZ_CHECK(connected(fd, address), std::string("connect: ") + std::strerror(errno));
    const linger reset{1, 0};  // no TIME_WAIT left behind on this side
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ExpandedInput input(request);
    for (auto piece = input.next(); !piece.empty(); piece = input.next()) {
        std::size_t sent = 0;
        while (sent < piece.size()) {
            const auto n = retried([&] { return send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL); });
            if (n <= 0) break;  // the server closed early: it may have answered already
            sent += static_cast<std::size_t>(n);
        }
        if (sent < piece.size()) break;
    }
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[16384];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (retried([&] { return poll(&ready, 1, 5000); }) <= 0) break;
        const auto n = retried([&] { return recv(fd, buffer, sizeof buffer, 0); });
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

std::optional<std::size_t> contentLength(std::string_view head) {
    for (std::size_t at = 0; (at = head.find("\r\n", at)) != std::string_view::npos;) {
        at += 2;
        const auto line = head.substr(at, head.find("\r\n", at) - at);
        if (line.size() > 15 && base::http::equalsIgnoreCase(line.substr(0, 15), "Content-Length:")) {
            return std::stoul(std::string(line.substr(15)));
        }
    }
    return std::nullopt;
}

// The answers one after the other (one per request the bytes held): each a status line, headers and a body of
// its Content-Length (none for an answer to HEAD, seen as the next status line following at once). No 500.
void checkAnswer(std::string_view answer) {
    const std::string all(answer.substr(0, 4000));
    while (!answer.empty()) {
        FUZZ_CHECK(answer.starts_with("HTTP/1.1 ") && answer.size() >= 12, "an answer without status line:\n" + all);
        const auto status = answer.substr(9, 3);
        FUZZ_CHECK(status[0] >= '1' && status[0] <= '5' && std::isdigit(static_cast<unsigned char>(status[1])) &&
                       std::isdigit(static_cast<unsigned char>(status[2])),
                   "a malformed status line");
        FUZZ_CHECK(status != "500", "a request made the server fail:\n" + all);
        const auto end = answer.find("\r\n\r\n");
        FUZZ_CHECK(end != std::string_view::npos, "an answer without the end of its headers");
        const auto head = answer.substr(0, end + 2);
        answer.remove_prefix(end + 4);
        if (head.find("Transfer-Encoding: chunked") != std::string_view::npos) return;  // streamed: the last one
        const auto length = contentLength(head);
        if (length && !answer.empty() && !answer.starts_with("HTTP/1.1 ")) {
            FUZZ_CHECK(answer.size() >= *length, "an answer shorter than its Content-Length");
            answer.remove_prefix(*length);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        checkAnswer(exchange(qev::fuzz::asText(data, size)));
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
    return 0;
}
