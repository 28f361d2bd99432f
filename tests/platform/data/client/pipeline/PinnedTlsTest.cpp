/*
 * Checks that a client with certificate pinning accepts only servers whose certificate comes from
 * the configured authority, using a real TLS server on loopback. The PEM text travels through the
 * configuration into the TLS settings and from there into the request executor. The settings tests
 * show that the trust store is looked at only while pinning is on, and that a missing or
 * unreadable one fails on construction, before any connection.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "PipelineFixture.h"
#include "base/config/ReferenceConfig.h"
#include "platform/data/client/http/DataClientSSLConfig.h"
#include "platform/data/client/http/PinnedCertificates.h"
#include "support/TempDir.h"
#include "support/TestPki.h"

namespace ostrel::platform::data::client::testing {
namespace {

struct PinnedTlsTest : PipelineFixture {};

TEST_F(PinnedTlsTest, OnlyThePinnedAuthorityIsTrusted) {
    // Both authorities issue for the same address, so the address cannot explain a refusal. What
    // differs is the issuer.
    qev::test::TestPki pinned("IP:127.0.0.1"), other("IP:127.0.0.1");
    httplib::SSLServer server(pinned.serverCertFile().c_str(), pinned.serverKeyFile().c_str());
    // A short keep-alive keeps idle connections from delaying the server's end, which join() waits
    // for.
    server.set_keep_alive_timeout(1);
    server.Get("/pinned",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("trusted", "text/plain"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    auto tlsFor = [](const std::string& pem) {
        // The triple quotes let the PEM text keep its line breaks inside the configuration.
        return std::make_shared<const DataClientSSLConfigExt>(
            base::config::Config::parseString("ssl-config { pin-ostrel-certificates = true\ntrustStore = \"\"\"" + pem +
                                              "\"\"\" }")
                .resolve());
    };
    auto url = "https://127.0.0.1:" + std::to_string(port) + "/pinned";
    HttpRequest r;
    r.uri = url;

    auto good = std::make_shared<StdRequestExecutor>(executorSection().getConfig("request-executor"), ctx,
                                                     tlsFor(qev::test::readFile(pinned.caFile())));
    auto answer = good->execute(r, std::nullopt).get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(bodyText(answer), "trusted");

    auto bad = std::make_shared<StdRequestExecutor>(executorSection().getConfig("request-executor"), ctx,
                                                    tlsFor(qev::test::readFile(other.caFile())));
    // Same server and request as above, only the pinned authority differs. The refusal arrives as
    // a TLS error, not as a response.
    EXPECT_THROW(bad->execute(r, std::nullopt).get(), base::http::TlsError);

    // stop() makes the listening call return. The thread must be joined before its object is
    // destroyed, or the program terminates.
    server.stop();
    t.join();
}

TEST(DataClientSSLConfigTest, Settings) {
    auto parse = [](const std::string& text) { return base::config::Config::parseString(text).resolve(); };
    // With pinning off the store's text is not parsed, so "garbage" raises no error and no store
    // file is named.
    DataClientSSLConfigExt off(
        parse("ssl-config.pin-ostrel-certificates = false\nssl-config.trustStore = \"garbage\""));
    EXPECT_FALSE(off.pinCertificates());
    EXPECT_TRUE(off.trustStoreFile().empty());
    // A missing section means the same as pinning switched off.
    DataClientSSLConfigExt absent(parse("x = 1"));
    EXPECT_FALSE(absent.pinCertificates());
    try {
        DataClientSSLConfigExt missing(parse("ssl-config.pin-ostrel-certificates = true"));
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Trust store is not configured although certificate pinning is enabled: ", 0),
            0u);
    }
    EXPECT_ANY_THROW(
        DataClientSSLConfigExt(parse("ssl-config { pin-ostrel-certificates = true, trustStore = \"not pem\" }")));
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
