// Connections that hold the service without sending a request, or send one a byte at a time, do not keep it from
// serving others, and end on their own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using TestConnection = qev::test::RawConnection;

TEST(SlowConnectionsTest, ManyIdleAndSlowConnectionsLeaveTheServiceServing) {
    // More connections than the service has workers (256), each held in one phase of a request.
    struct Case {
        std::string name;
        std::function<std::string(int)> sent;  // by the i-th held connection
    };
    const std::string put =
        "PUT /blobstore/v2/catalogs/c/layers/l/keys/k HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/octet-stream\r\nContent-Length: 1000000\r\n\r\n";
    const std::vector<Case> cases = {
        // Half never send a byte, half send the start of a head only.
        {"idle and slow heads",
         [](int i) { return i % 2 == 1 ? "GET /config/v1/catalogs HTTP/1.1\r\nHost: 127.0.0.1\r\n" : ""; }},
        // Whole heads of large bodies, of which 10 bytes come (no route here takes them: the service reads a body
        // of up to 8 MiB away before it answers).
        {"slow bodies", [&put](int) { return put + "0123456789"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servertest::LocalService service({dataservice::server::config::ConfigApiServlet::api()});
        const int port = service.service().port();
        std::vector<std::unique_ptr<TestConnection>> held;
        for (int i = 0; i < 300; ++i) {
            held.push_back(std::make_unique<TestConnection>(port));
            ASSERT_TRUE(held.back()->connected()) << i;
            if (const auto bytes = c.sent(i); !bytes.empty()) held.back()->send(bytes);
        }
        for (int round = 0; round < 3; ++round) {
            auto client = service.client();
            const auto answer = client.Get("/config/v1/catalogs");
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 200);
            held[static_cast<std::size_t>(round) * 2 + 1]->send("X-Slow: ");  // a byte now and then
        }
        // Before, the requests above waited until held connections timed out (10 s for a head or a body, 90 s for
        // an idle connection): every held one is still waiting, unanswered.
        std::size_t open = 0;
        for (auto& connection : held) open += connection->silent() ? 1 : 0;
        EXPECT_EQ(open, held.size());
        if (c.name == "idle and slow heads") {
            // A partial head ends with 408 within its time (10 s), an idle connection within the keep-alive time.
            EXPECT_TRUE(held[1]->receive(15000).starts_with("HTTP/1.1 408 "));
            EXPECT_TRUE(held[0]->closedByPeer(8000));
        } else {
            // A body that stops ends its connection after the grace time (10 s).
            held[0]->receive(20000);
            EXPECT_TRUE(held[0]->closedByPeer(1000));
        }
    }
}

TEST(SlowConnectionsTest, AnIdleKeptConnectionIsClosedAfterAFewSeconds) {
    servertest::LocalService service({dataservice::server::config::ConfigApiServlet::api()});
    TestConnection connection(service.service().port());
    connection.send("GET /config/v1/catalogs HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(connection.receive(8000).starts_with("HTTP/1.1 200 "));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << "closed by the service";
}

}  // namespace
