// TLS on the shipped binary: OpenSSL is initialised when the first TLS transfer needs it, not while the program
// loads, and a handshake still runs with OpenSSL's own verdict.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/QevRunner.h"
#include "support/TempDir.h"
#include "support/TestPki.h"

namespace {

using qev::test::QevRunner;
using qev::test::TempDir;
using qev::test::TestPki;
using ::testing::HasSubstr;

// Starts a local HTTPS server whose certificate comes from a test authority, points the binary's
// token endpoint at it and asks for a token. The run must end with OpenSSL's issuer error and exit
// code 3, and the handler's counter must stay at zero, which shows that the refusal came before
// any HTTP request.
TEST(TlsOnTheRealBinary, ATokenEndpointNoSystemAuthoritySignedFailsInTheHandshake) {
    TestPki pki("IP:127.0.0.1");
    httplib::SSLServer server(pki.serverCertFile().c_str(), pki.serverKeyFile().c_str());
    server.set_keep_alive_max_count(1);
    // Atomic because the handler runs on the server's threads.
    std::atomic<int> answered{0};
    server.Post("/oauth2/token", [&](const httplib::Request&, httplib::Response& res) {
        ++answered;
        res.set_content(R"({"access_token":"t","token_type":"bearer","expires_in":3600})", "application/json");
    });
    // Binding comes before the thread starts, so the port is known when the configuration is
    // written.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    const std::string base = "https://127.0.0.1:" + std::to_string(port);
    TempDir home;
    home.write(".ostrel/credentials.properties",
               "ostrel.access.key.id=e2e-key\nostrel.access.key.secret=e2e-secret\nostrel.client.id=c\n"
               "ostrel.user.id=u\nostrel.token.endpoint.url=" +
                   base + "/oauth2/token\n");
    auto config = home.write("application.conf", "qev.environments.e2e {\n  token-endpoint-url = \"" + base +
                                                     "/oauth2/token\"\n  environment = staging\n  api-lookup-url = \"" +
                                                     base + "\"\n}\n");
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home.path().string()).env("QEV_CONFIG", config.string());
    auto result = runner.run({"api", "token", "get"});

    // The server is stopped and its thread joined before the checks, since destroying a thread
    // that is still joinable ends the whole test program.
    server.stop();
    serving.join();
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_THAT(result.err, HasSubstr("SSL certificate problem: unable to get local issuer certificate")) << result.err;
    EXPECT_EQ(answered.load(), 0);
}

}  // namespace
