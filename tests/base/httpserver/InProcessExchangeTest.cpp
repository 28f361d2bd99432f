/*
 * Checks that an HTTP server answers a request handled in process as it answers the same request
 * over its port. A fixture starts a server with test routes that generate and verify a predictable
 * blob of over 4 MiB; requests go through an HttpClient, which connects to the port until
 * in-process serving is registered for the server's URL and is answered by the server directly
 * from then on. Both answers are reduced to status, selected headers and body, then compared.
 * Further tests use counters kept by the routes to show that bodies move in pieces, and check that
 * malformed request heads are refused in process too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/http/HttpClient.h"
#include "base/http/InProcess.h"
#include "base/httpserver/HttpServer.h"
#include "base/httpserver/RangeHeader.h"

namespace {

using namespace base::httpserver;

// 64 full pieces of 65536 bytes and a last one of 123, so a whole download also exercises a short
// final piece.
constexpr std::size_t BLOB_BYTES = 4 * 1024 * 1024 + 123;
constexpr std::size_t PIECE_BYTES = 64 * 1024;

// The letter depends on the offset alone, so sender and receiver can each work it out without
// holding the blob. The at / 4096 term moves the pattern on by one letter per 4096 bytes: offset 0
// gives 'a', offset 4096 gives 'v' where the first term alone would give 'u'. Data displaced by
// one 65536-byte piece is 24 letters off, so a lost or repeated piece shows.
char blobByte(std::uint64_t at) {
    return static_cast<char>('a' + (at * 7 + at / 4096) % 26);
}

// Gives the blob's bytes [from, to) piece by piece, counting what it gave.
class BlobSource final : public base::runtime::Source {
public:
    BlobSource(std::uint64_t from, std::uint64_t to, std::shared_ptr<std::atomic<std::uint64_t>> given)
        : at_(from), to_(to), given_(std::move(given)) {}
    // An empty optional marks the end, and an empty span (from >= to) gives it at once. Bytes are
    // counted when a piece is handed out, before the receiver has seen them; the streaming test
    // relies on that to measure how far the source runs ahead.
    std::optional<base::runtime::Chunk> next() override {
        if (at_ >= to_) return std::nullopt;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(PIECE_BYTES, to_ - at_));
        base::runtime::Chunk chunk(n);
        for (std::size_t i = 0; i < n; ++i) chunk[i] = static_cast<std::byte>(blobByte(at_ + i));
        at_ += n;
        *given_ += n;
        return chunk;
    }

private:
    std::uint64_t at_;
    std::uint64_t to_;
    std::shared_ptr<std::atomic<std::uint64_t>> given_;
};

class BlobHandler final : public RequestHandler {
public:
    // Shared with each BlobSource, so a source keeps the counter alive by itself. It adds up over
    // all downloads of this handler.
    std::shared_ptr<std::atomic<std::uint64_t>> given = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::atomic<std::size_t> largestPiece{0};

    void addRoutes(Routes& routes) override {
        routes.get("/blob", [this](Exchange& exchange) {
            std::uint64_t first = 0;
            // first and last are both inclusive, as in a Range header, while BlobSource takes an
            // exclusive end; hence last + 1 below. For bytes=1000-1300999 the source covers [1000,
            // 1301000) and the length is 1300000.
            std::uint64_t last = BLOB_BYTES - 1;
            if (exchange.hasHeader("Range")) {
                const auto range = parseByteRange(exchange.header("Range"));
                // A header that does not parse and a range that does not fit the blob both end up
                // empty here and get the same 416, with no source sent.
                const auto resolved = range ? resolveByteRange(*range, BLOB_BYTES) : std::nullopt;
                if (!resolved) {
                    exchange.response().status = 416;
                    return;
                }
                std::tie(first, last) = *resolved;
                exchange.response().status = 206;
                exchange.response().set_header("Content-Range", contentRange(first, last, BLOB_BYTES));
            }
            exchange.sendSource(std::make_unique<BlobSource>(first, last + 1, given), "application/octet-stream",
                                last + 1 - first);
        });
        routes.get("/chunked", [this](Exchange& exchange) {
            // No length is passed, unlike in /blob, so the answer's size is not announced up
            // front. The 300000 bytes come as four full pieces and one of 37856.
            exchange.sendSource(std::make_unique<BlobSource>(0, 300000, given), "application/x-ndjson");
        });
        routes.put("/blob", [this](Exchange& exchange) {
            std::uint64_t bytes = 0;
            std::uint64_t sum = 0;
            bool intact = true;
            exchange.readWholeBody([&](const char* data, std::size_t size) {
                largestPiece = std::max<std::size_t>(largestPiece, size);
                for (std::size_t i = 0; i < size; ++i) {
                    // bytes is the offset where this piece starts, so the check runs on across
                    // piece borders however the body is cut up.
                    intact = intact && data[i] == blobByte(bytes + i);
                    // Going through unsigned char keeps bytes above 127 from being added as
                    // negative numbers where char is signed.
                    sum += static_cast<unsigned char>(data[i]);
                }
                bytes += size;
                return true;
            });
            exchange.response().status = 201;
            exchange.response().set_header("X-Sum", std::to_string(sum));
            exchange.response().set_content(std::to_string(bytes) + (intact ? " intact" : " spoilt"), "text/plain");
        });
        routes.post("/echo", [](Exchange& exchange) {
            exchange.response().set_content(exchange.query("q").value_or("-") + ":" + exchange.body(),
                                            "application/json");
        });
    }
};

// What two answers are compared by. Headers left out of the list in answerOf may differ without
// failing a test.
struct Answer {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // the ones that matter, in a fixed order
    std::string body;
};

Answer answerOf(const base::http::Response& response) {
    Answer answer{response.status, {}, response.body};
    for (const char* name : {"Content-Type", "Content-Length", "Content-Encoding", "Content-Range", "Allow", "Location",
                             "X-Sum", "Transfer-Encoding", "Connection"}) {
        // An absent header is recorded as "(none)" rather than skipped, so both lists have the
        // same length and order and can be compared with ==, and a header missing on one side
        // counts as a difference.
        answer.headers.emplace_back(name, response.headers.get(name).value_or("(none)"));
    }
    return answer;
}

class InProcessExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.minThreads = 2;
        server_ = std::make_unique<HttpServer>(options);
        server_->mount("/", handler_);
        server_->addRewriteRule(RewriteRule::compactSlashes());
        server_->setRequestLogger([this](const httplib::Request&, const httplib::Response&) { ++logged_; });
        server_->start();
    }
    // Takes the URL out of in-process serving before the server goes down; tests that register it
    // themselves and never unregister depend on this. The join matters as well: the logger writes
    // to logged_, which is destroyed before server_.
    void TearDown() override {
        base::http::stopServingInProcess(server_->url());
        server_->stop();
        server_->join();
    }

    // The answer over the server's port, then the same request's answer in process.
    std::pair<Answer, Answer> both(const std::function<base::http::Request()>& make) {
        const base::http::HttpClient client;
        // Called once per request instead of reusing one, because a bodySource is used up by
        // sending: a second run of the same request would upload nothing.
        const auto request = make();
        auto overSocket = answerOf(client.execute(request));
        base::http::serveInProcess(server_->url(), [this](const base::http::Request& r, const std::string& agent) {
            return server_->answerInProcess(r, agent);
        });
        // Read after the socket request, so that request's own connection is not counted; any
        // increase from here on means the second request went to the port.
        const auto connects = base::http::connectionStats().connectsMade;
        const auto again = make();
        auto inProcess = answerOf(client.execute(again));
        EXPECT_EQ(base::http::connectionStats().connectsMade, connects) << "no connection in process";
        // Without this the next call's first request would be answered in process too, and the
        // comparison would prove nothing.
        base::http::stopServingInProcess(server_->url());
        return {std::move(overSocket), std::move(inProcess)};
    }

    base::http::Request get(const std::string& path, const std::string& range = "") {
        base::http::Request request;
        request.url = server_->url() + path;
        if (!range.empty()) request.headers.add("Range", range);
        return request;
    }

    base::http::Request sent(const std::string& method, const std::string& path, const std::string& body = "") {
        auto request = get(path);
        request.method = method;
        request.body = body;
        return request;
    }

    std::shared_ptr<BlobHandler> handler_ = std::make_shared<BlobHandler>();
    std::unique_ptr<HttpServer> server_;
    std::atomic<int> logged_{0};
};

std::string headerOf(const Answer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) return value;
    }
    return "(none)";
}

// Takes the pair by value because headers are erased from it before the comparison.
void expectSame(std::pair<Answer, Answer> answers, const std::string& what) {
    auto& [socket, local] = answers;
    EXPECT_EQ(local.status, socket.status) << what;
    // A connection may compress an answer (its length is then the compressed one); in process it goes as it is.
    if (headerOf(socket, "Content-Encoding") != "(none)") {
        EXPECT_EQ(headerOf(local, "Content-Encoding"), "(none)") << what;
        EXPECT_EQ(headerOf(local, "Content-Length"), std::to_string(local.body.size())) << what;
        for (auto* answer : {&socket, &local}) {
            std::erase_if(answer->headers, [](const auto& header) {
                return header.first == "Content-Encoding" || header.first == "Content-Length";
            });
        }
    }
    EXPECT_EQ(local.headers, socket.headers) << what;
    EXPECT_EQ(local.body.size(), socket.body.size()) << what;
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print megabytes of body; the
    // sizes are reported by the line above.
    EXPECT_TRUE(local.body == socket.body) << what;
}

TEST_F(InProcessExchangeTest, ARouteAnswersTheSameOverItsPortAndInProcess) {
    // The expected status is checked on the socket answer only; expectSame then holds the
    // in-process answer to it. Without it, two equally wrong answers would pass.
    struct Case {
        std::string what;
        std::function<base::http::Request()> make;
        int status;
    };
    const std::vector<Case> cases = {
        {"whole download", [this] { return get("/blob"); }, 200},
        {"ranged download", [this] { return get("/blob", "bytes=1000-1300999"); }, 206},
        {"suffix range", [this] { return get("/blob", "bytes=-70000"); }, 206},
        {"range beyond the end", [this] { return get("/blob", "bytes=99999999-"); }, 416},
        {"range only the route reads", [this] { return get("/blob", "bytes=5-2"); }, 416},
        {"chunked download", [this] { return get("/chunked"); }, 200},
        {"folded slashes", [this] { return get("//chunked"); }, 200},
        {"no route", [this] { return get("/nothing"); }, 404},
        {"head of a download", [this] { return sent("HEAD", "/blob"); }, 200},
        {"method without a route", [this] { return sent("DELETE", "/blob"); }, 405},
        {"small body and query", [this] { return sent("POST", "/echo?q=a%20b+c", "{\"x\":1}"); }, 200},
        {"streamed upload",
         [this] {
             auto request = get("/blob");
             request.method = "PUT";
             // The offset sits behind a shared_ptr so that copies of the bodySource advance one
             // common position. At the end of the blob n becomes 0, which ends the body.
             auto at = std::make_shared<std::uint64_t>(0);
             request.bodyLength = static_cast<std::int64_t>(BLOB_BYTES);
             request.bodySource = [at](char* buffer, std::size_t size) {
                 const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, BLOB_BYTES - *at));
                 for (std::size_t i = 0; i < n; ++i) buffer[i] = blobByte(*at + i);
                 *at += n;
                 return n;
             };
             return request;
         },
         201},
    };
    for (const auto& c : cases) {
        const auto answers = both(c.make);
        EXPECT_EQ(answers.first.status, c.status) << c.what;
        expectSame(answers, c.what);
    }
    // The request log sees the requests in process as it sees the others.
    EXPECT_EQ(logged_.load(), static_cast<int>(2 * cases.size()));
}

TEST_F(InProcessExchangeTest, BodiesStayStreamedBothWays) {
    base::http::serveInProcess(server_->url(), [this](const base::http::Request& r, const std::string& agent) {
        return server_->answerInProcess(r, agent);
    });
    const base::http::HttpClient client;

    // A download is pulled from the route as the sink takes it, not made whole first.
    auto request = get("/blob");
    std::uint64_t received = 0;
    std::uint64_t aheadAtMost = 0;
    request.sink = [&](const char*, std::size_t size) {
        received += size;
        // The current piece is added to received first, so the difference is what the route has
        // produced beyond what the sink holds. It cannot wrap below zero, as every received byte
        // was counted in given earlier. Had the body been built whole first, the first call would
        // already show megabytes here, far over the one piece allowed.
        aheadAtMost = std::max(aheadAtMost, handler_->given->load() - received);
    };
    const auto response = client.execute(request);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(received, BLOB_BYTES);
    EXPECT_LE(aheadAtMost, PIECE_BYTES);

    // An upload reaches the route in pieces while the source is still being read.
    auto upload = get("/blob");
    upload.method = "PUT";
    auto at = std::make_shared<std::uint64_t>(0);
    upload.bodySource = [at](char* buffer, std::size_t size) {  // no length: chunked over a connection
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, BLOB_BYTES - *at));
        for (std::size_t i = 0; i < n; ++i) buffer[i] = blobByte(*at + i);
        *at += n;
        return n;
    };
    const auto stored = client.execute(upload);
    EXPECT_EQ(stored.status, 201);
    EXPECT_EQ(stored.body, std::to_string(BLOB_BYTES) + " intact");
    // A body gathered before reaching the route would arrive as one piece of 4194427 bytes and
    // break this limit.
    EXPECT_LE(handler_->largestPiece.load(), 256u * 1024u);
}

TEST_F(InProcessExchangeTest, AHeadTheServerWouldRefuseIsRefusedInProcess) {
    base::http::serveInProcess(server_->url(), [this](const base::http::Request& r, const std::string& agent) {
        return server_->answerInProcess(r, agent);
    });
    const base::http::HttpClient client;
    auto request = get("/echo");
    request.method = "POST";
    // Gives a single byte on the first call and 0, the end of the body, on the next; std::exchange
    // returns the old flag while setting it.
    request.bodySource = [sent = false](char* buffer, std::size_t) mutable {
        if (std::exchange(sent, true)) return std::size_t{0};
        buffer[0] = 'x';
        return std::size_t{1};
    };
    request.headers.add("Transfer-Encoding", "gzip");  // a coding the server does not read
    EXPECT_EQ(client.execute(request).status, 501);
    auto twoHosts = get("/blob");
    twoHosts.headers.add("Host", "a");
    twoHosts.headers.add("Host", "b");
    // GET /blob by itself answers 200, so the 400 comes from the check of the repeated Host header
    // and not from the route.
    EXPECT_EQ(client.execute(twoHosts).status, 400);
}

}  // namespace
