/*
 * Starts a real test server on loopback, sends requests through it with an HTTP client and
 * compares what a fake cloud received with what the client got back. Each request reaches
 * ForwardingServlet, which hands the exchange to a Dispatch together with a callback that builds
 * the target URL. The dispatch is chosen per test: forwarding, forwarding through a proxy, or
 * disabled. The fixture mounts the servlet through a static hook that is set while the server
 * starts and cleared right after. A test has to call start or startForwarding before it uses
 * client() or origin(), as both read the port of the server created there.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <boost/json.hpp>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"
#include "base/runtime/Stages.h"
#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using base::httpserver::Exchange;
using common::server::utils::DisabledDispatch;
using common::server::utils::Dispatch;
using common::server::utils::ForwardingDispatch;
using support::Reply;

// Forwards everything under /remote/ to the same path of the cloud; /parsed/ reads the forwarded body as JSON.
class ForwardingServlet : public dataservice::server::BaseServlet {
public:
    ForwardingServlet(std::shared_ptr<const common::server::HostPolicy> hostPolicy, std::shared_ptr<Dispatch> dispatch,
                      std::string cloud)
        : BaseServlet(std::move(hostPolicy)), dispatch_(std::move(dispatch)), cloud_(std::move(cloud)) {}

    // Counts the runs of the URL callback. Tests that expect a refusal check for 0, which shows
    // that the dispatch gave up before it asked for a target. Atomic because the server's handlers
    // raise it while the test reads it from its own thread.
    std::atomic<int> baseComputed{0};

protected:
    void servletRoutes(base::httpserver::Routes& routes) override {
        // PUT, DELETE and PATCH are routed too, so that such requests reach the dispatch, whose
        // own refusal OtherMethodsAreRefused checks.
        for (const char* method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
            routes.add(method, "/remote/*",
                       [this](Exchange& exchange) { dispatch_->dispatch(exchange, base(exchange)); });
        }
        routes.get("/parsed/*", [this](Exchange& exchange) {
            // An empty result is turned into the plain text "nothing", which lets a test tell "not
            // fetched" from a parsed body. A parsed value is serialized anew, so its text may
            // differ from the cloud's in layout.
            const auto parsed = dispatch_->dispatchAndGetResult<boost::json::value>(exchange, base(exchange));
            exchange.response().set_content(parsed ? boost::json::serialize(*parsed) : "nothing", "application/json");
        });
        // The callback returns a text that is no URL, so the failure can only show once the
        // dispatch has called it. It bypasses base() and leaves baseComputed alone.
        routes.get("/malformed", [this](Exchange& exchange) {
            dispatch_->dispatch(exchange, [] { return std::string("no url at all"); });
        });
        // The hex escape ends before the "v", which is no hex digit, so the value carries a single
        // control byte 0x01 between "bad" and "value". A header value must not contain one.
        routes.get("/override", [this](Exchange& exchange) {
            dispatch_->dispatch(exchange, base(exchange), {{"X-Override", "bad\x01value"}});
        });
    }

private:
    // Builds the URL lazily: nothing is computed or counted until the dispatch calls the returned
    // function. It holds the exchange by reference, so it may be called only while the handler
    // that made it is still running.
    Dispatch::Base base(Exchange& exchange) {
        return [this, &exchange] {
            ++baseComputed;
            std::string path = exchange.path();
            // "/parsed/" is 8 characters long, so "/parsed/gz" becomes "/remote/" + "gz". Both
            // routes therefore read the same scripted cloud answers.
            if (path.rfind("/parsed/", 0) == 0) path = "/remote/" + path.substr(8);
            return cloud_ + path;
        };
    }

    std::shared_ptr<Dispatch> dispatch_;
    std::string cloud_;
};

// Compresses the whole text as one chunk and drains the stream into a string. The tests call it
// again to get the expected bytes, so they count on equal input giving equal output.
std::string gzip(const std::string& text) {
    std::vector<base::runtime::Chunk> chunks{base::runtime::toChunk(text)};
    base::runtime::ZlibSource compress(std::make_unique<base::runtime::MemorySource>(std::move(chunks)),
                                       base::runtime::ZlibSource::Mode::Compress, base::runtime::ZlibFormat::Gzip);
    return base::runtime::toString(base::runtime::readAll(compress));
}

// Names a proxy on loopback at the given port. The user and password must stay equal to those that
// ThroughTheProxyOfTheAccessObject makes the proxy require.
class TestProxy final : public common::server::utils::HttpProxy {
public:
    explicit TestProxy(int port) : port_(port) {}
    std::optional<common::server::utils::ProxyAddress> proxy() const override {
        return common::server::utils::ProxyAddress{"127.0.0.1", port_};
    }
    std::optional<common::server::utils::ProxyUserPassword> proxyCredentials() const override {
        return common::server::utils::ProxyUserPassword{"user", "secret"};
    }

private:
    int port_;
};

// Members are destroyed in reverse order: the server goes first, then the servlet, then the fake
// cloud. Keep cloud_ declared first, so that it outlives the server that forwards to it.
class DispatchTest : public ::testing::Test {
protected:
    void start(std::shared_ptr<Dispatch> dispatch) {
        // The hook keeps its own share of the dispatch but refers to the fixture through `this`,
        // so it must not stay installed longer than the fixture lives.
        servertest::TestBootstrap::mounter() = [this, dispatch](common::server::WebAppContext& context) {
            servlet_ = std::make_shared<ForwardingServlet>(context.hostPolicy(), dispatch, cloud_.url());
            context.mount("/", servlet_);
        };
        server_ = std::make_unique<servertest::TestServer>();
        server_->start(false);
        // The hook is static and would otherwise survive the test, leaving a later server to call
        // into a destroyed fixture.
        servertest::TestBootstrap::mounter() = nullptr;
    }
    void startForwarding() { start(std::make_shared<ForwardingDispatch>(nullptr)); }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server_->port());
        // Paths are sent exactly as the test writes them. With the client's own encoding on, a
        // changed "%20" could not be blamed on the dispatch.
        c.set_url_encode(false);
        return c;
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

    support::FakePlatform cloud_;
    std::shared_ptr<ForwardingServlet> servlet_;
    std::unique_ptr<servertest::TestServer> server_;
};

TEST_F(DispatchTest, QueryStringKeptAsReceived) {
    cloud_.onPrefix("GET", "/remote/", [](const support::RecordedRequest&) { return Reply::json("{}"); });
    startForwarding();
    auto c = client();
    // The escaped space must reach the cloud as "%20", neither decoded nor escaped a second time.
    ASSERT_EQ(c.Get("/remote/catalogs?limit=5&q=a%20b")->status, 200);
    ASSERT_EQ(c.Get("/remote/catalogs")->status, 200);
    const auto requests = cloud_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.at(0).path, "/remote/catalogs");
    EXPECT_EQ(requests.at(0).query, "limit=5&q=a%20b");
    EXPECT_EQ(requests.at(1).query, "");
}

TEST_F(DispatchTest, HopByHopHostAndLengthNeverForwarded) {
    cloud_.on("GET", "/remote/x", Reply::json("{}"));
    startForwarding();
    struct Row {
        std::string name;
        std::string value;
        bool forwarded;
    };
    // X-Hop is an ordinary name that is dropped only because the Connection row lists it, so those
    // two rows belong together. Accept-Encoding is given explicitly and must arrive with just this
    // value.
    const std::vector<Row> rows = {
        {"X-Custom", "one", true},
        {"Authorization", "Bearer client-token", true},
        {"Cookie", "a=b", true},
        {"Accept-Encoding", "identity", true},
        {"Connection", "close, X-Hop", false},
        {"X-Hop", "named by Connection", false},
        {"Keep-Alive", "timeout=5", false},
        {"TE", "trailers", false},
        {"Trailer", "X-T", false},
        {"Upgrade", "websocket", false},
        {"Proxy-Authorization", "Basic dXNlcjpwdw==", false},
        {"Proxy-Connection", "keep-alive", false},
    };
    httplib::Headers headers;
    for (const auto& row : rows) headers.emplace(row.name, row.value);
    auto c = client();
    ASSERT_EQ(c.Get("/remote/x", headers)->status, 200);
    const auto sent = cloud_.requests().at(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.forwarded) {
            EXPECT_EQ(sent.header(row.name), row.value);
        } else {
            EXPECT_FALSE(sent.header(row.name));
        }
    }
    // The Host has to name the cloud's port, not that of the service the client called.
    EXPECT_EQ(sent.header("Host"), "127.0.0.1:" + std::to_string(cloud_.port()));
    EXPECT_FALSE(sent.header("Content-Length"));
    // The client sent neither of these; cpp-httplib's server can add them to the headers of a
    // request it receives, and they must not leak to the cloud.
    EXPECT_FALSE(sent.header("REMOTE_ADDR"));
    EXPECT_FALSE(sent.header("LOCAL_PORT"));
}

TEST_F(DispatchTest, HeadIsSentAsGet) {
    cloud_.on("GET", "/remote/catalog", Reply{200, "{\"id\":\"cat\"}", "application/json", {{"X-Cloud", "yes"}}});
    startForwarding();
    auto c = client();
    const auto answer = c.Head("/remote/catalog");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("x-cloud"), "yes");
    // {"id":"cat"} is 12 bytes long. The client is told the length of the body that the cloud
    // returned for the GET, while the body itself is left out of a HEAD answer.
    EXPECT_EQ(answer->get_header_value("Content-Length"), "12");
    EXPECT_TRUE(answer->body.empty());
    ASSERT_EQ(cloud_.requests().size(), 1u);
    EXPECT_EQ(cloud_.requests().at(0).method, "GET");
}

TEST_F(DispatchTest, PostBodyIsStreamedWithoutDeclaredLength) {
    cloud_.on("POST", "/remote/upload", [](const support::RecordedRequest& request) {
        return Reply::json("{\"received\":" + std::to_string(request.body.size()) + "}", 201);
    });
    startForwarding();
    std::string body(300 * 1024, 'x');
    // The letters repeat every 26 bytes over 307200 bytes, so lost or misplaced pieces show up in
    // the comparison and not just in the size.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    auto c = client();
    const auto answer = c.Post("/remote/upload", body, "application/octet-stream");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "{\"received\":" + std::to_string(body.size()) + "}");
    const auto sent = cloud_.requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, body);
    // The client declared a length, yet the forwarded request goes out chunked and without one.
    EXPECT_FALSE(sent.header("Content-Length"));
    EXPECT_EQ(sent.header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
}

// An upload that ends early is never passed on as whole: the cloud gets no complete request, the client a 400.
TEST_F(DispatchTest, APostBodyThatEndsEarlyIsNotForwardedAsWhole) {
    cloud_.on("POST", "/remote/upload", [](const support::RecordedRequest& request) {
        return Reply::json("{\"received\":" + std::to_string(request.body.size()) + "}", 201);
    });
    startForwarding();
    // Written as raw HTTP because the declared length and the bytes sent must disagree: 100000
    // announced, 5000 delivered.
    const auto answer =
        qev::test::rawExchange(server_->port(),
                               "POST /remote/upload HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Type: application/octet-stream\r\nContent-Length: 100000\r\n\r\n" +
                                   std::string(5000, 'x'),
                               true, 5000);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400 ")) << answer;
    // The loop also passes when the cloud recorded nothing. What must not appear is a request
    // whose body is exactly the 5000 bytes that were sent.
    for (const auto& sent : cloud_.requests()) EXPECT_NE(sent.body.size(), 5000u) << "a cut upload went on as whole";
}

TEST_F(DispatchTest, OtherMethodsAreRefused) {
    startForwarding();
    auto c = client();
    // The list is built in full first, so all three requests have been answered before the first
    // check.
    for (const auto& answer : {c.Put("/remote/x", "{}", "application/json"), c.Delete("/remote/x"),
                               c.Patch("/remote/x", "{}", "application/json")}) {
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 405);
        EXPECT_EQ(answer->get_header_value("Allow"), "GET, HEAD, POST");
        EXPECT_NE(answer->body.find("is not forwarded"), std::string::npos);
    }
    EXPECT_TRUE(cloud_.requests().empty());
    // Refused by method alone: the target URL was not even asked for.
    EXPECT_EQ(servlet_->baseComputed, 0);
}

TEST_F(DispatchTest, AnswersGoOutAsTheCloudGaveThem) {
    cloud_.on("GET", "/remote/missing",
              Reply{404,
                    "{\"title\":\"Not found\"}",
                    "application/json",
                    {{"X-Cloud", "first"},
                     {"X-Cloud", "second"},
                     {"Set-Cookie", "a=1"},
                     {"Set-Cookie", "b=2"},
                     {"Access-Control-Allow-Origin", "https://elsewhere.example"}}});
    startForwarding();
    auto c = client();
    const auto answer = c.Get("/remote/missing", {{"Origin", origin()}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, "{\"title\":\"Not found\"}");
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    // The cloud sent X-Cloud and Set-Cookie twice each; the client is expected to get only the
    // first value of either.
    EXPECT_EQ(answer->get_header_value_count("x-cloud"), 1u);
    EXPECT_EQ(answer->get_header_value("x-cloud"), "first");
    EXPECT_EQ(answer->get_header_value_count("Set-Cookie"), 1u);
    EXPECT_EQ(answer->get_header_value("set-cookie"), "a=1");
    // The cloud's value for another site must not get through. The single header left names the
    // origin of this request, which is the service's own.
    EXPECT_EQ(answer->get_header_value_count("Access-Control-Allow-Origin"), 1u);
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), origin());
}

// A cloud that answers gzip-compressed JSON in chunks of unknown length.
class ChunkedGzipCloud {
public:
    explicit ChunkedGzipCloud(std::string body) : body_(std::move(body)) {
        server_.set_keep_alive_max_count(1);  // nothing held open when the test ends
        server_.Get("/remote/chunked", [this](const httplib::Request& req, httplib::Response& res) {
            // The bytes are compressed already: the library must not compress them for the client once more.
            const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
            res.set_header("Content-Encoding", "gzip");
            // The length is not given, so the answer goes out chunked. The whole body is written
            // in one go and done() ends it.
            res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                sink.write(body_.data(), body_.size());
                sink.done();
                return true;
            });
        });
        // Binding comes before the thread starts, so the port is known at once. The constructor
        // then waits until the server runs, which means url() can be used as soon as the object
        // exists.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    // stop() makes the listening call return, so that join() can finish. Destroying a thread that
    // is still joinable would terminate the program.
    ~ChunkedGzipCloud() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(DispatchTest, GzipPassesCompressedAndIsDecodedWhenParsed) {
    const std::string json = "{\"id\":\"remote-cat\",\"n\":[1,2,3]}";
    // Not a type the fake compresses by itself: the scripted bytes are the cloud's answer.
    const std::string type = "application/octet-stream";
    cloud_.on("GET", "/remote/gz", Reply{200, gzip(json), type, {{"Content-Encoding", "gzip"}}});
    // The same bytes under an upper-case coding name. The parsing route is expected to fail on
    // them with a 500, unlike on "gzip".
    cloud_.on("GET", "/remote/upper", Reply{200, gzip(json), type, {{"Content-Encoding", "GZIP"}}});
    startForwarding();
    auto c = client();
    // The client must hand over the raw bytes, or it would unpack them itself and the comparison
    // below would see plain JSON.
    c.set_decompress(false);
    const auto passed = c.Get("/remote/gz", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->body == gzip(json));
    EXPECT_EQ(passed->get_header_value("content-encoding"), "gzip");
    EXPECT_EQ(cloud_.requests().at(0).header("Accept-Encoding"), "gzip");

    const auto parsed = c.Get("/parsed/gz");
    ASSERT_TRUE(parsed);
    // Compared as JSON values, since the servlet serializes the parsed value again.
    EXPECT_EQ(boost::json::parse(parsed->body), boost::json::parse(json));
    servertest::LogLines quiet(spdlog::level::off);
    EXPECT_EQ(c.Get("/parsed/upper")->status, 500);
}

TEST(DispatchChunkedTest, EncodedAnswersAreNotEncodedAgain) {
    const std::string compressed = gzip("{\"big\":\"" + std::string(4096, 'z') + "\"}");
    // Declared before the server, which forwards to it, so that it is destroyed after it.
    ChunkedGzipCloud cloud(compressed);
    servertest::TestBootstrap::mounter() = [&cloud](common::server::WebAppContext& context) {
        context.mount("/", std::make_shared<ForwardingServlet>(
                               context.hostPolicy(), std::make_shared<ForwardingDispatch>(nullptr), cloud.url()));
    };
    servertest::TestServer server;
    server.start(false);
    servertest::TestBootstrap::mounter() = nullptr;
    httplib::Client c("127.0.0.1", server.port());
    c.set_decompress(false);
    // The client accepts both codings, which leaves the service free to compress. A second
    // encoding would show as another header value or as changed bytes.
    const auto answer = c.Get("/remote/chunked", {{"Accept-Encoding", "gzip, br"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value_count("Content-Encoding"), 1u);
    EXPECT_EQ(answer->get_header_value("Content-Encoding"), "gzip");
    EXPECT_TRUE(answer->body == compressed);
}

TEST_F(DispatchTest, LargeAnswersStreamWhole) {
    std::string large(5 * 1024 * 1024, '\0');
    // The pattern takes 251 steps to repeat, and 251 divides no power of two, so swapped or
    // repeated buffers of such a size do not go unnoticed.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
    cloud_.on("GET", "/remote/blob", Reply{200, large, "application/octet-stream", {}});
    startForwarding();
    auto c = client();
    const auto answer = c.Get("/remote/blob");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body.size(), large.size());
    // A plain boolean check keeps a failure from printing 5 MiB of binary data.
    EXPECT_TRUE(answer->body == large);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/octet-stream");
}

TEST_F(DispatchTest, ConcurrentRequestsAndClientsThatLeaveEarly) {
    cloud_.onPrefix("GET", "/remote/", [](const support::RecordedRequest& request) {
        return Reply::json("{\"path\":\"" + request.path + "\"}");
    });
    cloud_.on("GET", "/remote/large", Reply{200, std::string(8 * 1024 * 1024, 'L'), "application/octet-stream", {}});
    startForwarding();
    std::vector<std::thread> threads;
    std::atomic<int> right{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([this, t, &right] {
            auto c = client();
            for (int i = 0; i < 5; ++i) {
                // Each of the 8 x 5 = 40 requests has a path of its own that the cloud echoes, so
                // an answer given to the wrong request is not counted as right.
                const std::string path = "/remote/t" + std::to_string(t) + "/" + std::to_string(i);
                const auto answer = c.Get(path);
                if (answer && answer->body == "{\"path\":\"" + path + "\"}") ++right;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(right, 40);

    // A client that stops reading a large answer ends its exchange with the cloud; the service goes on.
    auto c = client();
    std::size_t received = 0;
    // Returning false makes the client abort, here once 64 KiB or more of the 8 MiB have come in.
    // An aborted request yields no response, hence the EXPECT_FALSE.
    const auto stopped = c.Get("/remote/large", [&](const char*, std::size_t size) {
        received += size;
        return received < 64 * 1024;
    });
    EXPECT_FALSE(stopped);
    EXPECT_EQ(client().Get("/remote/after")->status, 200);
}

TEST_F(DispatchTest, ForwardingOffSendsNothing) {
    start(std::make_shared<DisabledDispatch>());
    auto c = client();
    const auto refused = c.Get("/remote/catalogs/x");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 404);
    EXPECT_EQ(refused->body, R"({"error":"Client tried to access cloud data, but remote access is disabled"})");
    // No value comes back from a disabled dispatch, so the servlet answers with its fallback text.
    EXPECT_EQ(c.Get("/parsed/x")->body, "nothing");
    EXPECT_EQ(servlet_->baseComputed, 0);
    EXPECT_TRUE(cloud_.requests().empty());
}

TEST_F(DispatchTest, RefusalsBeforeAnythingIsSent) {
    // The relative Location leads back to the same plain-HTTP cloud, where the target is scripted
    // and would answer if it were asked.
    cloud_.on("GET", "/remote/moved", Reply{302, "", std::nullopt, {{"Location", "/remote/target"}}});
    cloud_.on("GET", "/remote/target", Reply::json("{}"));
    startForwarding();
    servertest::LogLines quiet(spdlog::level::off);
    auto c = client();
    const auto malformed = c.Get("/malformed");
    EXPECT_EQ(malformed->status, 400);
    EXPECT_NE(malformed->body.find("Malformed remote URL: no url at all"), std::string::npos);
    EXPECT_EQ(c.Get("/override")->status, 400);
    // A redirect to a plain address is not followed: the token of the client never leaves on it.
    const auto redirected = c.Get("/remote/moved", {{"Authorization", "Bearer client-token"}});
    EXPECT_EQ(redirected->status, 500);
    EXPECT_EQ(cloud_.count("GET", "/remote/target"), 0u);
    // The one request is that for /remote/moved, which proves that the malformed URL and the bad
    // override sent nothing.
    EXPECT_EQ(cloud_.requests().size(), 1u);
}

TEST_F(DispatchTest, ThroughTheProxyOfTheAccessObject) {
    cloud_.on("GET", "/remote/x", Reply::json("{\"ok\":true}"));
    support::ForwardProxy proxy;
    proxy.requireCredentials("user", "secret");
    start(std::make_shared<ForwardingDispatch>(std::make_shared<TestProxy>(proxy.port())));
    auto c = client();
    const auto answer = c.Get("/remote/x");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "{\"ok\":true}");
    // The proxy is expected to ask for credentials exactly once before the request goes through.
    EXPECT_EQ(proxy.challenges(), 1);
    // A plain HTTP request through a proxy carries the absolute URL in its request line, so this
    // shows the path it took.
    EXPECT_EQ(proxy.requestLines().back(), "GET " + cloud_.url() + "/remote/x HTTP/1.1");
}

}  // namespace
