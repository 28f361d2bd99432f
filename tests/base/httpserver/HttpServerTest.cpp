#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/httpserver/HttpServer.h"
#include "base/log/Log.h"
#include "base/runtime/Source.h"
#include "base/sys/PosixSockets.h"
#include "support/RawHttp.h"
#include "support/TextCount.h"
#include "support/TextLogSink.h"

// jemalloc's control entry, when the test program is linked with it.
extern "C" int mallctl(const char* name, void* oldp, std::size_t* oldlenp, void* newp, std::size_t newlen)
    __attribute__((weak));

namespace {

using namespace base::httpserver;
using qev::test::RawConnection;
using qev::test::rawExchange;
using support::countOf;

// The lines of a log's text without their time and thread ("[LEVEL] logger message"), each ended by "\n" (the log
// ends its lines as the system does).
std::string shownLines(const std::string& text) {
    std::string shown;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::erase(line, '\r');
        const auto message = line.find("] - ");
        shown += (message == std::string::npos ? line : line.substr(0, line.find(' ') + 1) + line.substr(message + 4));
        shown += '\n';
    }
    return shown;
}

std::string paramsText(const Exchange& exchange) {
    std::string text = exchange.routeTemplate();
    for (const auto& [name, value] : exchange.pathParams()) {
        text += " " + name + "=" + value;
    }
    return text;
}

// Answers every route with the route template and the bound parameters.
class EchoHandler : public RequestHandler {
public:
    void addRoutes(Routes& routes) override {
        const auto echo = [](Exchange& exchange) {
            exchange.response().set_content(paramsText(exchange), "text/plain");
        };
        routes.get("/catalogs/{catalogId}/layers/{layerId}", echo);
        routes.get("/catalogs/{catalogId}", echo);
        routes.get("/catalogs/special", echo);
        routes.put("/catalogs/{catalogId}", echo);
        routes.options("/*", echo);
    }
};

// Mounted under a context path; wraps its actions.
class ItemsHandler : public RequestHandler {
public:
    void addRoutes(Routes& routes) override {
        routes.get("/items/{id}", [](Exchange& exchange) {
            exchange.response().set_content(exchange.contextPath() + " " + exchange.pathParam("id"), "text/plain");
        });
        routes.get("/", [](Exchange& exchange) { exchange.response().set_content("items root", "text/plain"); });
        routes.get("/fails", [](Exchange&) -> void { throw std::runtime_error("boom"); });
    }
    void handle(Exchange& exchange, const RouteAction& action) override {
        exchange.response().set_header("X-Handler", "items");
        try {
            action(exchange);
        } catch (const std::invalid_argument& failure) {
            exchange.response().status = 400;
            exchange.response().set_content(failure.what(), "text/plain");
        }
    }
};

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.minThreads = 2;
        options.maxThreads = 32;
        server_ = std::make_unique<HttpServer>(options);
        server_->mount("/", std::make_shared<EchoHandler>());
        server_->mount("/api", std::make_shared<ItemsHandler>());
        auto& router = server_->router();
        router.add("GET", "/head", [](Exchange& exchange) {
            exchange.response().set_header("X-Method", exchange.method());
            exchange.response().set_content("get body", "text/plain");
        });
        router.add("GET", "/both", [](Exchange& exchange) { exchange.response().set_content("get", "text/plain"); });
        router.add("HEAD", "/both", [](Exchange& exchange) { exchange.response().set_header("X-Head", "own"); });
        router.add("GET", "/text", [](Exchange& exchange) { exchange.response().set_content("hello", "text/plain"); });
        router.add("GET", "/partial", [](Exchange& exchange) {
            const auto range = exchange.header("Range");
            exchange.response().status = 206;
            exchange.response().set_header("Content-Range", "bytes 1-2/5");
            exchange.response().set_content(std::string("hello").substr(1, 2) + "|" + range, "text/plain");
        });
        router.add("GET", "/new/{name}", [](Exchange& exchange) {
            exchange.response().set_content("new " + exchange.pathParam("name") + " " + exchange.path(), "text/plain");
        });
        router.add("POST", "/upload", [](Exchange& exchange) {
            std::size_t bytes = 0;
            std::size_t chunks = 0;
            bool intact = true;
            exchange.readBody([&](const char* data, std::size_t length) {
                for (std::size_t i = 0; i < length; ++i) {
                    intact = intact && data[i] == static_cast<char>('a' + (bytes + i) % 26);
                }
                bytes += length;
                ++chunks;
                return true;
            });
            exchange.response().set_content(std::to_string(bytes) + " " + (intact ? "intact" : "broken") + " " +
                                                (chunks > 1 ? "streamed" : "whole"),
                                            "text/plain");
        });
        router.add("POST", "/ignore", [](Exchange& exchange) { exchange.response().status = 409; });
        router.add("GET", "/keys/{layer}/*", [](Exchange& exchange) {
            exchange.response().set_content(exchange.verbatimRest() + "|" + exchange.pathParam("*"), "text/plain");
        });
        router.add("GET", "/stream/{mode}", [](Exchange& exchange) {
            std::vector<base::runtime::Chunk> chunks;
            std::size_t total = 0;
            for (int i = 0; i < 64; ++i) {
                chunks.emplace_back(1000 + i, static_cast<std::byte>('0' + i % 10));
                total += chunks.back().size();
            }
            auto source = std::make_unique<base::runtime::MemorySource>(std::move(chunks));
            exchange.sendSource(
                std::move(source), "application/octet-stream",
                exchange.pathParam("mode") == "sized" ? std::optional<std::uint64_t>(total) : std::nullopt);
        });
        server_->addRewriteRule(RewriteRule::compactSlashes());
        server_->addRewriteRule(RewriteRule::rewrite("/old/([^/]+)", "/new/\\1"));
        server_->addRewriteRule(RewriteRule::redirect("/legacy/([^/]+)", "/new/\\1", 301));
        server_->addFilter([](Exchange& exchange) {
            if (exchange.header("Host").starts_with("evil.example")) {
                exchange.response().status = 421;
                return true;
            }
            return false;
        });
        server_->setLibraryErrorHandler([](const httplib::Request& request, httplib::Response& response) {
            response.set_content("refused " + request.get_header_value("Range"), "text/plain");
        });
        server_->start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }

    void TearDown() override {
        client_.reset();
        server_->stop();
        server_->join();
    }

    std::unique_ptr<HttpServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpServerTest, RoutesByMethodAndTemplate) {
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* body;
    };
    const std::vector<Case> cases = {
        {"GET", "/catalogs/c1/layers/l1", 200, "/catalogs/{catalogId}/layers/{layerId} catalogId=c1 layerId=l1"},
        {"GET", "/catalogs/c%2F1/layers/l%201", 200,
         "/catalogs/{catalogId}/layers/{layerId} catalogId=c/1 layerId=l 1"},
        {"GET", "/catalogs/%252F/layers/x?query=1", 200,
         "/catalogs/{catalogId}/layers/{layerId} catalogId=%2F layerId=x"},
        {"GET", "/catalogs/special", 200, "/catalogs/special"},
        {"GET", "/catalogs/other", 200, "/catalogs/{catalogId} catalogId=other"},
        {"PUT", "/catalogs/c1", 200, "/catalogs/{catalogId} catalogId=c1"},
        {"OPTIONS", "/any/path/here", 200, "/* *=any/path/here"},
        {"GET", "/api/items/7", 200, "/api 7"},
        {"GET", "/api", 200, "items root"},
        {"GET", "/api/items", 404, ""},
        {"GET", "/nothing", 404, ""},
        {"DELETE", "/catalogs/c1", 405, ""},
        {"GET", "//catalogs///c1", 200, "/catalogs/{catalogId} catalogId=c1"},
        {"GET", "/old/thing", 200, "new thing /new/thing"},
        {"GET", "/api/fails", 500, ""},
    };
    for (const auto& c : cases) {
        httplib::Request request;
        request.method = c.method;
        request.path = c.target;
        const auto result = client_->send(request);
        ASSERT_TRUE(result) << c.target;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(result->body, c.body) << c.method << " " << c.target;
    }
    const auto notAllowed = client_->Delete("/catalogs/c1");
    EXPECT_EQ(notAllowed->get_header_value("Allow"), "GET, HEAD, OPTIONS, PUT");
    EXPECT_EQ(client_->Get("/api/items/1")->get_header_value("X-Handler"), "items");
}

TEST_F(HttpServerTest, VerbatimRestKeepsTheSlashesOfData) {
    // Folding repeated slashes serves routing only: the rest after the routed segments comes as it was sent.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/keys/l/a//b", "a//b|a/b"},
        {"//keys//l///a//b/", "//a//b/|a/b/"},
        {"/keys/l/a%2F%2Fb", "a//b|a//b"},
        {"/keys/l/", "|"},
        {"/keys/l", "|"},
    };
    for (const auto& [target, body] : cases) {
        const auto result = client_->Get(target);
        ASSERT_TRUE(result) << target;
        EXPECT_EQ(result->status, 200) << target;
        EXPECT_EQ(result->body, body) << target;
    }
}

TEST_F(HttpServerTest, HeadGoesToTheGetRouteUnlessItHasItsOwn) {
    const auto head = client_->Head("/head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("X-Method"), "HEAD");
    EXPECT_EQ(head->body, "");
    EXPECT_EQ(client_->Get("/head")->get_header_value("X-Method"), "GET");
    const auto own = client_->Head("/both");
    EXPECT_EQ(own->get_header_value("X-Head"), "own");
    const auto streamed = client_->Head("/stream/sized");
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->status, 200);
    EXPECT_EQ(streamed->body, "");
    EXPECT_EQ(streamed->get_header_value("Content-Length"), "66016");
    EXPECT_EQ(client_->Get("/text")->body, "hello");  // the connection is still in step
}

TEST_F(HttpServerTest, DateHeaderAndNoServerHeader) {
    for (const char* path : {"/text", "/nothing"}) {
        const auto result = client_->Get(path);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->get_header_value("Date").ends_with(" GMT")) << path;
        EXPECT_FALSE(result->has_header("Server")) << path;
    }
    EXPECT_EQ(httpDate(std::chrono::system_clock::from_time_t(784111777)), "Sun, 06 Nov 1994 08:49:37 GMT");
    // Each instant has its own text, also right after another one on the same thread.
    const auto instant = std::chrono::system_clock::from_time_t(784111777);
    EXPECT_EQ(httpDate(instant + std::chrono::milliseconds(999)), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(httpDate(instant + std::chrono::seconds(1)), "Sun, 06 Nov 1994 08:49:38 GMT");
    EXPECT_EQ(httpDate(instant), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST_F(HttpServerTest, LeavesRangesToTheHandlers) {
    const auto whole = client_->Get("/text", {{"Range", "bytes=1-2"}});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "hello");
    const auto partial = client_->Get("/partial", {{"Range", "bytes=-500"}});
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->status, 206);
    EXPECT_EQ(partial->get_header_value("Content-Range"), "bytes 1-2/5");
    EXPECT_EQ(partial->body, "el|bytes=-500");
    // A value the library cannot read reaches the handler too, which decides what it means.
    for (const char* value : {"BYTES=0-1", "bytes=5-3", "bytes=x"}) {
        const auto read = client_->Get("/partial", {{"Range", value}});
        ASSERT_TRUE(read) << value;
        EXPECT_EQ(read->status, 206) << value;
        EXPECT_EQ(read->body, std::string("el|") + value);
        EXPECT_TRUE(read->has_header("Date")) << value;
    }
    // Such answers are framed as any other: sized, chunked and plain ones follow one another on one connection.
    const std::string answers = rawExchange(server_->port(),
                                            "GET /stream/sized HTTP/1.1\r\nHost: h\r\nRange: bytes=5-3\r\n\r\n"
                                            "GET /stream/chunked HTTP/1.1\r\nHost: h\r\nRange: x\r\n\r\n"
                                            "GET /nothing HTTP/1.1\r\nHost: h\r\nRange: x\r\n\r\n"
                                            "GET /text HTTP/1.1\r\nHost: h\r\nRange: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(countOf(answers, "HTTP/1.1 200 "), 3u) << answers;
    EXPECT_EQ(countOf(answers, "HTTP/1.1 404 "), 1u) << answers;
    EXPECT_NE(answers.find("Content-Length: 66016\r\n"), std::string::npos) << answers;
    EXPECT_NE(answers.find("Transfer-Encoding: chunked\r\n"), std::string::npos) << answers;
    EXPECT_TRUE(answers.ends_with("\r\n\r\nhello")) << answers;
    // Error answers of the routes are not the library's.
    EXPECT_EQ(client_->Get("/nothing")->body, "");
}

TEST_F(HttpServerTest, RewriteRedirectAndFilter) {
    const auto redirected = client_->Get("/legacy/x?a=1");
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 301);
    EXPECT_EQ(redirected->get_header_value("Location"), "/new/x?a=1");
    const auto refused = client_->Get("/text", {{"Host", "evil.example:80"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 421);
}

TEST_F(HttpServerTest, StreamsRequestBodies) {
    std::string body(1 << 20, ' ');
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>('a' + i % 26);
    }
    const auto result = client_->Post("/upload", body, "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "1048576 intact streamed");
    // An unread body does not spoil the next request on the same client.
    const auto ignored = client_->Post("/ignore", body, "application/octet-stream");
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->status, 409);
    const auto next = client_->Get("/text");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "hello");
}

TEST_F(HttpServerTest, StreamsResponseBodies) {
    std::string expected;
    for (int i = 0; i < 64; ++i) {
        expected += std::string(1000 + i, static_cast<char>('0' + i % 10));
    }
    for (const char* mode : {"sized", "chunked"}) {
        const auto result = client_->Get(std::string("/stream/") + mode);
        ASSERT_TRUE(result) << mode;
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, expected) << mode;
    }
    EXPECT_EQ(client_->Get("/stream/sized")->get_header_value("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(client_->Get("/stream/chunked")->get_header_value("Transfer-Encoding"), "chunked");
}

// The bytes of the pages that the allocator keeps free in all its arenas, not yet handed back to the system.
std::size_t keptFreeBytes() {
    std::uint64_t epoch = 1;
    std::size_t length = sizeof epoch;
    mallctl("epoch", &epoch, &length, &epoch, length);  // the statistics are read again
    std::size_t pages = 0;
    std::size_t page = 0;
    length = sizeof(std::size_t);
    mallctl("stats.arenas.4096.pdirty", &pages, &length, nullptr, 0);
    mallctl("arenas.page", &page, &length, nullptr, 0);
    return pages * page;
}

TEST(HttpServerMemoryTest, TheMemoryOfALargeRequestGoesBackAfterItsAnswer) {
    if (mallctl == nullptr) GTEST_SKIP() << "not linked with jemalloc";
    constexpr std::size_t MiB = 1024 * 1024;
    HttpServer server;
    server.router().add("PUT", "/big", [](Exchange& e) {
        // The body held whole and copied once more, then freed with the answer.
        std::vector<char> body;
        e.readBody([&](const char* data, std::size_t size) {
            body.insert(body.end(), data, data + size);
            return true;
        });
        const std::vector<char> copy(body);
        e.response().set_content(std::to_string(copy.size()), "text/plain");
    });
    server.start();
    // Sent from one small buffer: the test's own side frees next to nothing.
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.connected());
    connection.send("PUT /big HTTP/1.1\r\nHost: h\r\nConnection: close\r\nContent-Length: " + std::to_string(64 * MiB) +
                    "\r\n\r\n");
    const std::string piece(MiB, 'x');
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(connection.send(piece));
    const auto answer = connection.receive(30000);
    ASSERT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer;
    ASSERT_TRUE(answer.ends_with(std::to_string(64 * MiB))) << answer;
    // The server hands the memory back right after the answer; before, it kept the pages free for its next
    // requests, and for good when none came. The loop only waits for the server's thread (bounded by count).
    std::size_t kept = keptFreeBytes();
    for (int i = 0; i < 500 && kept >= 32 * MiB; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kept = keptFreeBytes();
    }
    EXPECT_LT(kept, 32 * MiB);
    server.stop();
    server.join();
}

TEST(HttpServerPoolTest, WorkerPoolGrowsWithConcurrentRequests) {
    ServerOptions options;
    options.minThreads = 2;
    options.maxThreads = 16;
    HttpServer server(options);
    constexpr int CONCURRENT = 6;
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    server.router().add("GET", "/wait", [&](Exchange& exchange) {
        std::unique_lock lock(mutex);
        ++arrived;
        changed.notify_all();
        // Every request holds its worker until all of them run at once; a bound keeps a broken pool from hanging.
        const bool together = changed.wait_for(lock, std::chrono::seconds(20), [&] { return arrived >= CONCURRENT; });
        exchange.response().set_content(together ? "together" : "alone", "text/plain");
    });
    server.start();
    std::vector<std::future<std::string>> answers;
    for (int i = 0; i < CONCURRENT; ++i) {
        answers.push_back(std::async(std::launch::async, [&] {
            httplib::Client client("127.0.0.1", server.port());
            const auto result = client.Get("/wait");
            return result ? result->body : std::string("no answer");
        }));
    }
    for (auto& answer : answers) {
        EXPECT_EQ(answer.get(), "together");
    }
    EXPECT_GE(server.workerPool()->largestThreadCount(), static_cast<std::size_t>(CONCURRENT));
    server.workerPool()->trimIdle();
    EXPECT_EQ(server.workerPool()->threadCount(), 2u);
    server.stop();
    server.join();
}

TEST(HttpServerBindTest, BindsEphemeralPortsAndRefusesTakenOnes) {
    HttpServer first;
    const int port = first.bind();
    EXPECT_GT(port, 0);
    EXPECT_EQ(first.url(), "http://127.0.0.1:" + std::to_string(port));
    HttpServer second;
    EXPECT_THROW(second.bind(port), ServerBindException);
    EXPECT_THROW(second.bind(65536), ServerBindException);
    EXPECT_FALSE(second.isBound());
    // A server that was bound but never started gives its port back when it ends.
    { HttpServer third; }
    int freed = 0;
    {
        HttpServer bound;
        freed = bound.bind();
    }
    HttpServer again;
    EXPECT_EQ(again.bind(freed), freed);
}

TEST(HttpServerLogTest, LogsEveryRequestAndMapsFailures) {
    HttpServer server;
    std::promise<std::string> logged;
    server.setRequestLogger([&](const httplib::Request& request, const httplib::Response& response) {
        logged.set_value(request.method + " " + request.target + " " + std::to_string(response.status));
    });
    server.setFailureHandler([](Exchange& exchange, std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            exchange.response().status = 503;
            exchange.response().set_content(e.what(), "text/plain");
        }
    });
    server.router().add("GET", "/fail", [](Exchange&) -> void { throw std::runtime_error("unavailable"); });
    server.start();
    httplib::Client client("127.0.0.1", server.port());
    const auto result = client.Get("/fail?x=1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 503);
    EXPECT_EQ(result->body, "unavailable");
    auto entry = logged.get_future();
    ASSERT_EQ(entry.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(entry.get(), "GET /fail?x=1 503");
}

TEST(HttpServerFramingTest, LibraryErrorAnswersSayTheLengthOfTheirBody) {
    HttpServer server;
    server.router().add("GET", "/text",
                        [](Exchange& exchange) { exchange.response().set_content("hello", "text/plain"); });
    server.setLibraryErrorHandler([](const httplib::Request&, httplib::Response& response) {
        response.set_content("{\"error\":\"refused\"}", "application/json");
    });
    server.start();
    // A request line longer than the library reads: the answer's body ends where its length says, and the
    // connection with it.
    const std::string answer =
        rawExchange(server.port(), "GET /text?" + std::string(9000, 'q') +
                                       " HTTP/1.1\r\nHost: h\r\n\r\n"
                                       "GET /text HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    const auto first = answer.find("\r\n\r\n");
    ASSERT_NE(first, std::string::npos) << answer;
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 414 ")) << answer;
    EXPECT_NE(answer.substr(0, first).find("Content-Length: 19"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(first + 4), "{\"error\":\"refused\"}") << answer;
    server.stop();
    server.join();
}

TEST(HttpServerFramingTest, BodiesNoRouteReadsEndTheConnection) {
    HttpServer server;
    server.router().add("GET", "/text", [](Exchange& e) { e.response().set_content("hello", "text/plain"); });
    server.router().add("GET", "/hidden", [](Exchange& e) { e.response().set_content("HIDDEN", "text/plain"); });
    server.router().add("POST", "/first-chunk", [](Exchange& e) {
        e.readBody([](const char*, std::size_t) { return false; });
        e.response().set_content("stopped", "text/plain");
    });
    server.start();
    const std::string hidden = "GET /hidden HTTP/1.1\r\nHost: h\r\n\r\n";
    const std::string length = "Content-Length: " + std::to_string(hidden.size()) + "\r\n\r\n";
    // The library reads no body of a GET, answered by a route (also with a Range value the library cannot read),
    // and a route may stop reading one: what is left is never taken for a request.
    for (const std::string& request : {"GET /text HTTP/1.1\r\nHost: h\r\n" + length + hidden,
                                       "GET /text HTTP/1.1\r\nHost: h\r\nRange: bytes=x\r\n" + length + hidden,
                                       "POST /first-chunk HTTP/1.1\r\nHost: h\r\n" + length + hidden}) {
        const std::string answer = rawExchange(server.port(), request);
        EXPECT_EQ(countOf(answer, "HTTP/1.1 "), 1u) << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("HIDDEN"), std::string::npos) << answer;
    }
    server.stop();
    server.join();
}

// A request head of exactly `size` bytes: request line, filler headers, the empty line.
std::string headOf(std::size_t size) {
    std::string head = "GET /text HTTP/1.1\r\nHost: h\r\nConnection: close\r\n";
    for (int n = 0; head.size() + 2 < size; ++n) {
        const std::string name = "X-Fill-" + std::to_string(n) + ": ";
        const std::size_t room = size - 2 - head.size();
        head += name +
                std::string(std::min<std::size_t>(4000, room > name.size() + 2 ? room - name.size() - 2 : 0), 'a') +
                "\r\n";
    }
    return head + "\r\n";
}

TEST(HttpServerFramingTest, RequestHeadsAreBounded) {
    HttpServer server;
    server.router().add("GET", "/text", [](Exchange& e) { e.response().set_content("hello", "text/plain"); });
    server.start();
    const std::string limit = headOf(64 * 1024);
    ASSERT_EQ(limit.size(), 64u * 1024);
    EXPECT_TRUE(rawExchange(server.port(), limit).starts_with("HTTP/1.1 200 ")) << limit.size();
    // One byte more, in headers or in one endless line, is refused at that byte and ends the connection.
    const std::string line = "GET /" + std::string(64 * 1024 - 5, 'a') + "x";
    for (const std::string& request : {headOf(64 * 1024 + 1), line}) {
        const std::string answer = rawExchange(server.port(), request);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n")) << answer.substr(0, 200);
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        EXPECT_EQ(countOf(answer, "HTTP/1.1 "), 1u) << answer;
    }
    server.stop();
    server.join();
}

TEST(HttpServerFramingTest, WholeBodiesAreBounded) {
    const auto read = [](std::optional<std::string> announced, const std::vector<std::size_t>& chunks,
                         std::size_t* delivered) {
        httplib::Request request;
        if (announced) request.set_header("Content-Length", *announced);
        httplib::Response response;
        const httplib::ContentReader reader(
            [&](const httplib::ContentReceiver& receive) {
                for (const auto size : chunks) {
                    const std::string chunk(size, 'b');
                    *delivered += size;
                    if (!receive(chunk.data(), chunk.size())) return false;
                }
                return true;
            },
            nullptr);
        Exchange exchange(request, response, &reader);
        try {
            const std::size_t size = exchange.body().size();
            EXPECT_TRUE(exchange.bodyComplete());
            return std::optional<std::size_t>(size);
        } catch (const RequestBodyTooLargeException& e) {
            EXPECT_EQ(std::string(e.what()), "The request body is larger than 8388608 bytes");
            EXPECT_FALSE(exchange.bodyComplete());
            return std::optional<std::size_t>();
        }
    };
    const std::size_t max = Exchange::MAX_BODY_BYTES;
    std::size_t delivered = 0;
    EXPECT_EQ(read(std::to_string(max), {max / 2, max / 2}, &delivered), max);
    delivered = 0;
    EXPECT_EQ(read(std::to_string(max + 1), {max + 1}, &delivered), std::nullopt);
    EXPECT_EQ(delivered, 0u) << "an announced length beyond the limit is refused before any byte is read";
    delivered = 0;
    EXPECT_EQ(read(std::nullopt, {max, 1, 1}, &delivered), std::nullopt);
    EXPECT_EQ(delivered, max + 1) << "a body of unknown length is read no further than the limit";

    // Over the wire: 413, and the announced body is not waited for.
    HttpServer server;
    server.router().add("PUT", "/whole", [](Exchange& e) { e.response().set_content(e.body(), "text/plain"); });
    server.start();
    const std::string answer = rawExchange(
        server.port(), "PUT /whole HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(max + 1) + "\r\n\r\n");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
    server.stop();
    server.join();
}

TEST(HttpServerStopTest, AStopEndsTheServerWhereverItsListenerIs) {
    // Stopped before its listener has begun, while it waits for a first connection, with the library's server made
    // ahead of one, or after connections: the server ends either way.
    for (int i = 0; i < 40; ++i) {
        HttpServer server;
        server.start();
        if (i % 4 == 2) server.acceptNow();
        if (i % 2 == 1) {
            EXPECT_TRUE(rawExchange(server.port(), "GET /none HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n")
                            .starts_with("HTTP/1.1 404 "));
        }
        server.stop();
        server.join();
        EXPECT_TRUE(server.awaitEnd(std::chrono::milliseconds(0))) << i;
    }
}

TEST(HttpServerStopTest, AStopClosesTheConnectionsThatWaitForANextRequest) {
    HttpServer server;
    server.router().add("GET", "/text", [](Exchange& e) { e.response().set_content("hello", "text/plain"); });
    server.start();
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("GET /text HTTP/1.1\r\nHost: h\r\n\r\n"));
    const auto answer = connection.answer();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ends_with("hello")) << *answer;
    // The connection is kept for a next request; the stop ends it and the server.
    server.stop();
    server.join();
    EXPECT_TRUE(server.awaitEnd(std::chrono::milliseconds(0)));
    EXPECT_TRUE(connection.closedByPeer(3000));
}

// A kept connection on a server of one worker: the worker waits a moment for a next request that follows its answer
// at once, then parks the connection, so that its next request, however late and in however many pieces it comes,
// is answered, and an idle connection does not keep another one from the only worker.
TEST(BlobApiKeptConnectionTest, NextRequestsAreAnsweredWhateverTheirGapAndIdleOnesHoldNoWorker) {
    ServerOptions options;
    options.minThreads = 1;
    options.maxThreads = 1;
    HttpServer server(options);
    server.router().add("GET", "/text", [](Exchange& e) { e.response().set_content("hello", "text/plain"); });
    server.start();
    // Sends the request in pieces with `pause` between them and reads its answer.
    const auto ask = [](RawConnection& connection, const std::vector<std::string>& pieces,
                        std::chrono::milliseconds pause) {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(pause);
            connection.send(pieces[i]);
        }
        return connection.answer(5000).value_or("");
    };
    const std::string request = "GET /text HTTP/1.1\r\nHost: h\r\n\r\n";
    RawConnection kept(server.port());
    ASSERT_TRUE(kept.connected());
    struct Case {
        std::chrono::milliseconds gap;  // before the request
        std::vector<std::string> pieces;
    };
    using std::chrono::milliseconds;
    const std::vector<Case> cases = {
        {milliseconds(0), {request}},
        {milliseconds(0), {request}},
        {milliseconds(1), {request}},
        {milliseconds(30), {request}},
        {milliseconds(0), {"GET /text HT", "TP/1.1\r\nHost: h\r\n\r\n"}},
        {milliseconds(30), {"GET /te", "xt HTTP/1.1\r\nHost: h\r\n\r\n"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::this_thread::sleep_for(cases[i].gap);
        const auto answer = ask(kept, cases[i].pieces, milliseconds(15));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << "case " << i << ": " << answer;
    }
    // The kept connection idles; another one still gets the only worker.
    std::this_thread::sleep_for(milliseconds(20));
    RawConnection other(server.port());
    EXPECT_TRUE(ask(other, {request}, milliseconds(0)).starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(ask(kept, {request}, milliseconds(0)).starts_with("HTTP/1.1 200"));
    server.stop();
    server.join();
}

// One kept connection of a test client: requests go out whole; an answer is read by its Content-Length.
class KeptConnection {
public:
    explicit KeptConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            fd_ != base::sys::NO_SOCKET && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~KeptConnection() {
        if (fd_ != base::sys::NO_SOCKET) base::sys::closeSocket(fd_);
    }
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    bool connected() const { return connected_; }

    struct Answer {
        std::string head;
        std::string body;
        bool firstReadWasWhole = false;  // the first read that brought bytes of it brought all of it
        bool closed = false;             // the connection ended before the announced body did
    };

    Answer exchange(const std::string& method, const std::string& target) {
        const std::string request = method + " " + target + " HTTP/1.1\r\nHost: h\r\n\r\n";
        Answer answer;
        if (::send(fd_, request.data(), static_cast<int>(request.size()), MSG_NOSIGNAL) !=
            static_cast<long>(request.size())) {
            answer.closed = true;
            return answer;
        }
        std::string bytes;
        std::size_t headEnd = std::string::npos;
        std::size_t length = 0;
        bool first = true;
        for (;;) {
            if (headEnd != std::string::npos && bytes.size() >= headEnd + length) break;
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 20000) <= 0) break;
            char buffer[65536];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                answer.closed = true;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos && (headEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
                headEnd += 4;
                const auto at = bytes.find("Content-Length: ");
                if (method != "HEAD" && at != std::string::npos && at < headEnd) {
                    length = std::stoul(bytes.substr(at + 16));
                }
            }
            if (first) answer.firstReadWasWhole = headEnd != std::string::npos && bytes.size() == headEnd + length;
            first = false;
        }
        if (headEnd == std::string::npos) {
            answer.head = bytes;
            return answer;
        }
        answer.head = bytes.substr(0, headEnd);
        answer.body = bytes.substr(headEnd);
        return answer;
    }

private:
    base::sys::Socket fd_;
    bool connected_ = false;
};

// The head of an answer whose body has a known length leaves with its body's first bytes: a small answer arrives
// in one read, and a kept connection carries the next requests, a HEAD among them, as before.
TEST(GetAllServerAnswerTest, ASizedAnswerArrivesWithItsHeadAndTheConnectionGoesOn) {
    HttpServer server;
    const std::string payload(1024, 'p');
    server.router().add("GET", "/sized/{size}", [](Exchange& exchange) {
        const auto size = std::stoul(exchange.pathParam("size"));
        std::vector<base::runtime::Chunk> chunks;
        if (size > 0) chunks.emplace_back(size, std::byte{'p'});
        exchange.sendSource(std::make_unique<base::runtime::MemorySource>(std::move(chunks)),
                            "application/octet-stream", size);
    });
    server.router().add("GET", "/whole", [&payload](Exchange& exchange) {
        exchange.response().set_content(payload, "application/octet-stream");
    });
    // Announces more than its source gives: the answer ends with the connection.
    server.router().add("GET", "/short", [](Exchange& exchange) {
        std::vector<base::runtime::Chunk> chunks;
        chunks.emplace_back(1024, std::byte{'p'});
        exchange.sendSource(std::make_unique<base::runtime::MemorySource>(std::move(chunks)),
                            "application/octet-stream", 2048);
    });
    server.start();

    struct Case {
        std::string target;
        std::size_t bodyBytes;
    };
    for (const Case& c :
         {Case{"/sized/1", 1}, Case{"/sized/1024", 1024}, Case{"/sized/200000", 200000}, Case{"/whole", 1024}}) {
        SCOPED_TRACE(c.target);
        KeptConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        for (int round = 0; round < 2; ++round) {
            const auto answer = connection.exchange("GET", c.target);
            EXPECT_FALSE(answer.closed);
            EXPECT_TRUE(answer.head.starts_with("HTTP/1.1 200")) << answer.head;
            EXPECT_EQ(answer.body, std::string(c.bodyBytes, 'p'));
            if (c.bodyBytes <= 1024) {
                EXPECT_TRUE(answer.firstReadWasWhole) << "round " << round;
            }
        }
        // A HEAD answer has no body to carry its head: it is sent by itself, and the connection goes on.
        const auto head = connection.exchange("HEAD", c.target);
        EXPECT_FALSE(head.closed);
        EXPECT_TRUE(head.head.starts_with("HTTP/1.1 200")) << head.head;
        EXPECT_EQ(head.body, "");
        const auto after = connection.exchange("GET", c.target);
        EXPECT_EQ(after.body, std::string(c.bodyBytes, 'p'));
    }

    KeptConnection connection(server.port());
    ASSERT_TRUE(connection.connected());
    const auto cut = connection.exchange("GET", "/short");
    EXPECT_TRUE(cut.head.starts_with("HTTP/1.1 200")) << cut.head;
    EXPECT_TRUE(cut.closed);
    EXPECT_EQ(cut.body, std::string(1024, 'p'));
    server.stop();
    server.join();
}

// A GET of a large body read by a client with a small receive buffer, `piece` bytes at a time with `pause` between
// reads, and once `stallAfter` bytes of the body have come, no read for `stall`. With `bytesPerSecond`, the reads keep
// to that pace from the first byte of the answer instead of pausing after each: a read that came late is made up
// for at once, however late the machine wakes the reader.
struct PacedRead {
    std::string target;
    std::size_t piece = 4096;
    std::chrono::milliseconds pause{10};
    std::size_t stallAfter = 0;
    std::chrono::milliseconds stall{0};
    std::size_t bytesPerSecond = 0;
};

// "whole" when the whole body of a 200 answer arrived, "cut" when the connection ended before it did, "no answer"
// when no 200 answer with a length came. `bodyBytes`, when given, gets the count of body bytes that arrived.
std::string outcomeOf(int port, const PacedRead& read, std::size_t* bodyBytes = nullptr) {
    const base::sys::Socket fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd == base::sys::NO_SOCKET) return "no answer";
    // Set before the connection, so that the window the client offers stays this small.
    const int receiveBuffer = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer), sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET " + read.target + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
    std::string outcome = "no answer";
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), static_cast<int>(request.size()), MSG_NOSIGNAL) ==
            static_cast<long>(request.size())) {
        std::string head;
        std::size_t length = 0;
        std::size_t body = 0;
        bool stalled = false;
        std::vector<char> buffer(read.piece);
        std::optional<std::chrono::steady_clock::time_point> first;
        std::size_t received = 0;
        // The guard of each wait stands against a hang only: the server's bound is far shorter.
        pollfd ready{fd, POLLIN, 0};
        while (::poll(&ready, 1, 30000) > 0) {
            const auto n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            if (!first) first = std::chrono::steady_clock::now();
            received += static_cast<std::size_t>(n);
            std::string_view bytes(buffer.data(), static_cast<std::size_t>(n));
            if (length == 0) {
                const auto before = head.size();
                head.append(bytes);
                const auto end = head.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                const auto at = head.find("Content-Length: ");
                if (!head.starts_with("HTTP/1.1 200") || at == std::string::npos || at > end) break;
                length = std::stoul(head.substr(at + 16));
                bytes.remove_prefix(end + 4 - before);
                outcome = "cut";
            }
            body += bytes.size();
            if (body >= length) {
                outcome = body == length ? "whole" : "too long";
                break;
            }
            if (!stalled && read.stall.count() > 0 && body >= read.stallAfter) {
                stalled = true;
                std::this_thread::sleep_for(read.stall);
            }
            if (read.bytesPerSecond > 0) {
                std::this_thread::sleep_until(*first +
                                              std::chrono::microseconds(received * 1000000 / read.bytesPerSecond));
            } else {
                std::this_thread::sleep_for(read.pause);
            }
        }
        if (bodyBytes != nullptr) *bodyBytes = body;
    }
    base::sys::closeSocket(fd);
    return outcome;
}

// A server of a short write bound (1 s), with a body of 4 MiB as one string and as a source pulled piece by piece,
// and one of 8 MiB as a source of one piece.
class WriteBoundTest : public ::testing::Test {
protected:
    static constexpr std::size_t BODY_BYTES = 4 * 1024 * 1024;

    void SetUp() override { serve(std::chrono::seconds(1), BODY_BYTES); }
    void TearDown() override { stop(); }

    // The server's write bound becomes `bound` and its bodies `bodyBytes` long (the one of one piece twice that): a
    // new server in place of the one before, whose answers are forgotten.
    void serve(std::chrono::seconds bound, std::size_t bodyBytes) {
        if (server_) stop();
        {
            std::lock_guard lock(mutex_);
            logged_.clear();
        }
        ServerOptions options;
        options.writeTimeout = bound;
        server_ = std::make_unique<HttpServer>(options);
        server_->router().add("GET", "/whole", [bodyBytes](Exchange& exchange) {
            exchange.response().set_content(std::string(bodyBytes, 'w'), "application/octet-stream");
        });
        server_->router().add("GET", "/source", [bodyBytes](Exchange& exchange) {
            exchange.sendSource(std::make_unique<base::runtime::MemorySource>(
                                    base::runtime::Chunk(bodyBytes, std::byte{'s'}), 64 * 1024),
                                "application/octet-stream", bodyBytes);
        });
        server_->router().add("GET", "/one-piece", [bodyBytes](Exchange& exchange) {
            exchange.sendSource(std::make_unique<base::runtime::MemorySource>(
                                    base::runtime::Chunk(2 * bodyBytes, std::byte{'o'}), 2 * bodyBytes),
                                "application/octet-stream", 2 * bodyBytes);
        });
        // The body bytes of each answer as the request log sees them once it is written.
        server_->setRequestLogger([this](const httplib::Request& request, const httplib::Response& response) {
            std::lock_guard lock(mutex_);
            logged_.push_back(
                request.path + " " +
                std::to_string(response.content_provider_ ? response.content_length_ : response.body.size()));
        });
        server_->start();
    }
    void stop() {
        server_->stop();
        server_->join();
        server_.reset();
    }

    // Reads each in a thread of its own, all at once; the outcome of each (outcomeOf), and its body bytes that
    // arrived in `bodyBytes` when given.
    std::vector<std::string> readAll(const std::vector<PacedRead>& reads,
                                     std::vector<std::size_t>* bodyBytes = nullptr) {
        std::vector<std::size_t> bodies(reads.size());
        std::vector<std::future<std::string>> readers;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            readers.push_back(std::async(std::launch::async, [this, &read = reads[i], &body = bodies[i]] {
                return outcomeOf(server_->port(), read, &body);
            }));
        }
        std::vector<std::string> outcomes;
        for (auto& reader : readers) outcomes.push_back(reader.get());
        if (bodyBytes != nullptr) *bodyBytes = bodies;
        return outcomes;
    }

    std::vector<std::string> logged() {
        std::lock_guard lock(mutex_);
        return logged_;
    }

    std::unique_ptr<HttpServer> server_;
    std::mutex mutex_;
    std::vector<std::string> logged_;  // "<path> <body bytes>" of each answer, as the request log saw it
};

// A reader that keeps to a steady pace is served whole, and the request log counts the whole body, the body of one
// string and that of a source. Where the system tells how many of the bytes sent the client has not acknowledged
// (Linux), each acknowledgement counts as the client's progress: the reader of 400 KB/s never stops for long, yet
// takes longer than the bound (1 s) to free the third of the server's send buffer (megabytes) after which the system
// tells of room again. Windows tells no such count, and there the progress is a send that takes bytes. Under wine,
// while the memory of the host's connections runs short (as beside the tests of many slow readers on Linux), the host
// halves a full send buffer and takes none of the bytes sent until the reader has read about half of it: a reader
// of 400 KB/s read 1.5 MB in 3.8 s with no byte taken, at the largest buffer of 4 MiB. So a bound there holds three
// times that much of the reader's reading, and is then longer than the wait for room: the reader of 1 MB/s reads for
// 5 s in a bound, and the body of 16 MiB takes more than three bounds.
TEST_F(WriteBoundTest, ASlowReaderThatKeepsReadingIsServedWhole) {
#ifdef _WIN32
    const std::size_t pace = 1000 * 1000;
    const std::size_t bodyBytes = 16 * 1024 * 1024;
    serve(std::chrono::seconds(5), bodyBytes);
#else
    const std::size_t pace = 400 * 1000;
    const std::size_t bodyBytes = BODY_BYTES;
#endif
    EXPECT_EQ(readAll({{.target = "/whole", .bytesPerSecond = pace}, {.target = "/source", .bytesPerSecond = pace}}),
              (std::vector<std::string>{"whole", "whole"}));
    auto requestLog = logged();
    std::sort(requestLog.begin(), requestLog.end());
    EXPECT_EQ(requestLog, (std::vector<std::string>{"/source " + std::to_string(bodyBytes),
                                                    "/whole " + std::to_string(bodyBytes)}));
}

// A reader that takes bytes often, each wait for room far shorter than the bound, yet takes one piece of the body
// (8 MiB, one send) in more than the bound as a whole, is served whole: the bound is not one of a whole send. It keeps
// to 4 MB/s, so that under wine it reads the 1.5 MB that a host short of memory for connections may take none of
// (above) well within the bound, however late a loaded machine wakes it.
TEST_F(WriteBoundTest, AReaderThatTakesOnePieceInMoreThanTheBoundIsServedWhole) {
    EXPECT_EQ(readAll({{.target = "/one-piece", .bytesPerSecond = 4 * 1000 * 1000}}),
              (std::vector<std::string>{"whole"}));
}

// A reader that stops reading for longer than the bound is cut, whatever it reads afterwards. The cut is logged with
// its reason, the bytes sent and the bound, and the request log counts the body bytes that were sent (all that the
// client then reads), not its whole length.
TEST_F(WriteBoundTest, AReaderThatStopsReadingIsCutAfterTheBound) {
    using std::chrono::milliseconds;
    const auto sink = std::make_shared<::support::TextLogSink>();
    base::log::setSink(sink);
    const auto level = base::log::rootLevel();
    base::log::setRootLevel(spdlog::level::warn);
    const std::vector<PacedRead> reads = {{"/whole", 4096, milliseconds(0), 64 * 1024, milliseconds(5000)},
                                          {"/source", 4096, milliseconds(0), 64 * 1024, milliseconds(5000)}};
    std::vector<std::size_t> bodies;
    EXPECT_EQ(readAll(reads, &bodies), (std::vector<std::string>{"cut", "cut"}));
    const auto text = sink->text();
    const auto requestLog = logged();
    base::log::setRootLevel(level);
    base::log::setSink(nullptr);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(reads[i].target);
        EXPECT_GT(bodies[i], 64u * 1024);
        EXPECT_LT(bodies[i], BODY_BYTES);
        const std::string cut = "GET " + reads[i].target + ": the body ended after " + std::to_string(bodies[i]) +
                                " of " + std::to_string(BODY_BYTES) +
                                " bytes: the client took none of the bytes sent for the write bound (1 s)";
        EXPECT_EQ(countOf(shownLines(text), "[ERROR] HttpServer " + cut + "\n"), 1u) << text;
        EXPECT_EQ(std::count(requestLog.begin(), requestLog.end(), reads[i].target + " " + std::to_string(bodies[i])),
                  1)
            << ::testing::PrintToString(requestLog);
    }
}

// A body cut for want of its next bytes (its source failed, or ended before the length it announced) is logged with
// the reason, whether its length was announced or not: the client sees only its connection close. A whole body logs
// nothing.
TEST(GetAllServerAnswerTest, ABodyCutForWantOfItsNextBytesIsLoggedWithItsReason) {
    // One chunk of 1,024 bytes, then a failure.
    class FailingSource final : public base::runtime::Source {
    public:
        std::optional<base::runtime::Chunk> next() override {
            if (given_) throw std::runtime_error("the store went away");
            given_ = true;
            return base::runtime::Chunk(1024, std::byte{'p'});
        }

    private:
        bool given_ = false;
    };
    const auto ofOneChunk = [] {
        std::vector<base::runtime::Chunk> chunks;
        chunks.emplace_back(1024, std::byte{'p'});
        return std::make_unique<base::runtime::MemorySource>(std::move(chunks));
    };
    const auto sink = std::make_shared<::support::TextLogSink>();
    base::log::setSink(sink);
    const auto level = base::log::rootLevel();
    base::log::setRootLevel(spdlog::level::warn);
    HttpServer server;
    server.router().add("GET", "/failing/sized", [](Exchange& exchange) {
        exchange.sendSource(std::make_unique<FailingSource>(), "application/octet-stream", 2048);
    });
    server.router().add("GET", "/failing/chunked", [](Exchange& exchange) {
        exchange.sendSource(std::make_unique<FailingSource>(), "application/octet-stream");
    });
    server.router().add("GET", "/short", [&ofOneChunk](Exchange& exchange) {
        exchange.sendSource(ofOneChunk(), "application/octet-stream", 2048);
    });
    server.router().add("GET", "/whole", [&ofOneChunk](Exchange& exchange) {
        exchange.sendSource(ofOneChunk(), "application/octet-stream", 1024);
    });
    // The body bytes of a sized answer as the request log sees them.
    std::optional<std::size_t> requestLogBytes;
    server.setRequestLogger([&requestLogBytes](const httplib::Request&, const httplib::Response& response) {
        requestLogBytes =
            response.is_chunked_content_provider_ ? std::nullopt : std::optional<std::size_t>(response.content_length_);
    });
    server.start();
    struct Case {
        std::string target;
        bool whole;
        std::string logged;               // its level and logger, and its message; empty: nothing
        std::optional<std::size_t> sent;  // the body bytes in the request log: those sent
    };
    const std::vector<Case> cases = {
        {"/failing/sized", false,
         "[ERROR] HttpServer GET /failing/sized: the body ended after 1024 of 2048 bytes: the store went away\n", 1024},
        {"/failing/chunked", false,
         "[ERROR] HttpServer GET /failing/chunked: the body ended after 1024 bytes: the store went away\n",
         std::nullopt},
        {"/short", false, "[ERROR] HttpServer GET /short: the body ended after 1024 of 2048 bytes: its source ended\n",
         1024},
        {"/whole", true, "", 1024},
    };
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        httplib::Client client("127.0.0.1", server.port());
        const auto got = client.Get(c.target);
        EXPECT_EQ(static_cast<bool>(got), c.whole);
        // The lines logged since.
        const auto text = sink->text();
        EXPECT_EQ(shownLines(text.substr(seen)), c.logged);
        seen = text.size();
        EXPECT_EQ(requestLogBytes, c.sent);
    }
    server.stop();
    server.join();
    base::log::setRootLevel(level);
    base::log::setSink(nullptr);
}

}  // namespace
