/*
 * Runs the HTTP client against a real HTTPS server on the loopback address, whose certificate and
 * CA come from a key set made for the test. Each test builds the key set first, then the server
 * that loads its files, then client settings that name the CA file. The failing cases change one
 * condition at a time, such as trust, pin, host name, redirect target or proxy password, so that
 * the expected exception type points at that condition.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/http/HttpClient.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"
#include "support/TestPki.h"

using base::http::ClientSettings;
using base::http::HttpClient;
using base::http::Request;

namespace {

using qev::test::TestPki;

// An HTTPS server that listens from the end of its constructor until its destructor. The route and
// the thread capture `this`, so the object has to stay where it was built.
class TlsServer {
public:
    explicit TlsServer(const TestPki& pki)
        : server_((pki.dir / "server.pem").c_str(), (pki.dir / "server.key").c_str()) {
        server_.set_keep_alive_max_count(1);  // nothing held open when the test ends
        server_.Get("/ping",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        server_.Get("/down", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", downgradeTarget);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks until the stop, hence a thread of its own. The port is already bound
        // here, and the constructor returns only once the server runs, so a test can connect at
        // once.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TlsServer() {
        // The stop makes the listening call return. Joining first would wait forever, and
        // destroying a thread that is still joinable terminates the program.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(port_);
    }
    // Read when `/down` is requested, so a test sets it after construction but before it sends
    // that request.
    std::string downgradeTarget;

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
};

Request tlsGet(const std::string& url) {
    Request r;
    r.url = url;
    return r;
}

TEST(HttpClientTlsTest, TrustStoreAndPinning) {
    TestPki pki("IP:127.0.0.1");
    TlsServer server(pki);
    ClientSettings trusted;
    trusted.tls.caFile = (pki.dir / "ca.pem").string();
    EXPECT_EQ(HttpClient(trusted).execute(tlsGet(server.url() + "/ping")).status, 200);

    // The system trust store does not know the test CA.
    EXPECT_THROW(HttpClient().execute(tlsGet(server.url() + "/ping")), base::http::TlsError);

    ClientSettings pinned = trusted;
    pinned.tls.pinnedPublicKey = TestPki::pinOf(pki.serverKey);
    EXPECT_EQ(HttpClient(pinned).execute(tlsGet(server.url() + "/ping")).status, 200);
    ClientSettings wrongPin = trusted;
    // The CA's key signs the chain but is not the server's own key. The chain still verifies
    // through `caFile`, so the pin alone causes the refusal.
    wrongPin.tls.pinnedPublicKey = TestPki::pinOf(pki.caKey);
    EXPECT_THROW(HttpClient(wrongPin).execute(tlsGet(server.url() + "/ping")), base::http::TlsError);
}

TEST(HttpClientTlsTest, HostNamesAreVerified) {
    // The CA is trusted below, but the certificate names only other.example while the URL says
    // 127.0.0.1.
    TestPki pki("DNS:other.example");
    TlsServer server(pki);
    ClientSettings trusted;
    trusted.tls.caFile = (pki.dir / "ca.pem").string();
    EXPECT_THROW(HttpClient(trusted).execute(tlsGet(server.url() + "/ping")), base::http::TlsError);
}

TEST(HttpClientTlsTest, RedirectFromHttpsToHttpIsRefused) {
    TestPki pki("IP:127.0.0.1");
    TlsServer server(pki);
    support::FakePlatform plain;
    // The plain server would answer `/ping`, so a followed redirect would succeed and leave a
    // recorded request, header included.
    plain.on("GET", "/ping", support::Reply::json("{}"));
    server.downgradeTarget = plain.url() + "/ping";
    ClientSettings trusted;
    trusted.tls.caFile = (pki.dir / "ca.pem").string();
    Request r = tlsGet(server.url() + "/down");
    r.headers.add("Authorization", "Bearer secret");
    EXPECT_THROW(HttpClient(trusted).execute(r), base::http::RedirectError);
    EXPECT_TRUE(plain.requests().empty());
}

TEST(HttpClientTlsTest, TunnelThroughAProxyWithCredentials) {
    TestPki pki("IP:127.0.0.1");
    TlsServer server(pki);
    support::ForwardProxy proxy;
    proxy.requireCredentials("u", "p");
    ClientSettings settings;
    settings.tls.caFile = (pki.dir / "ca.pem").string();
    settings.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), "u", "p"};
    EXPECT_EQ(HttpClient(settings).execute(tlsGet(server.url() + "/ping")).status, 200);
    // `rfind` with position 0 tests for a prefix: the proxy has to see a CONNECT to the server's
    // address first, not a GET.
    EXPECT_EQ(proxy.requestLines().at(0).rfind("CONNECT 127.0.0.1:", 0), 0u);

    settings.proxy->password = "wrong";
    EXPECT_THROW(HttpClient(settings).execute(tlsGet(server.url() + "/ping")), base::http::ProxyError);
    EXPECT_GE(proxy.challenges(), 1);
}

}  // namespace
