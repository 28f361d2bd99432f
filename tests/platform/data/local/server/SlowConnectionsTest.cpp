// Connections that hold the service without sending a request, or send one a byte at a time, do not keep it from
// serving others, and end on their own.
#include <gtest/gtest.h>

#include <chrono>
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
    servertest::LocalService service({dataservice::server::config::ConfigApiServlet::api()});
    const int port = service.service().port();
    // More than the service has workers (256): half never send a byte, half send the start of a head only.
    std::vector<std::unique_ptr<TestConnection>> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back(std::make_unique<TestConnection>(port));
        ASSERT_TRUE(held.back()->connected()) << i;
        if (i % 2 == 1) held.back()->send("GET /config/v1/catalogs HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    for (int round = 0; round < 3; ++round) {
        auto client = service.client();
        const auto start = std::chrono::steady_clock::now();
        const auto answer = client.Get("/config/v1/catalogs");
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // Before, such a request waited until a held connection timed out (10 s for a partial head, 90 s for an
        // idle one); the bound stays well below both, with room for a loaded machine.
        EXPECT_LT(took, std::chrono::seconds(5)) << round;
        held[static_cast<std::size_t>(round) * 2 + 1]->send("X-Slow: ");  // a byte now and then
    }
    // A partial head ends with 408 within its time (10 s), an idle connection within the keep-alive time (5 s).
    EXPECT_TRUE(held[1]->receive(15000).starts_with("HTTP/1.1 408 "));
    EXPECT_TRUE(held[0]->closedByPeer(8000));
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
