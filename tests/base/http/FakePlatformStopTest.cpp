#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/FakePlatform.h"
#include "support/RawHttp.h"

using qev::test::RawConnection;
using support::FakePlatform;
using support::Reply;

// A client keeps its connections to the scripted platform open between requests: the platform's stop ends them
// at once instead of waiting out their keep-alive time, however long it is.
TEST(FakePlatformStopTest, AStopEndsTheConnectionsThatWaitForANextRequest) {
    FakePlatform platform;
    platform.server().set_keep_alive_timeout(3600);
    platform.on("GET", "/text", Reply::text("hello", 200));
    std::optional<RawConnection> connections[3];
    for (auto& connection : connections) {
        connection.emplace(platform.port());
        ASSERT_TRUE(connection->connected());
        ASSERT_TRUE(connection->send("GET /text HTTP/1.1\r\nHost: h\r\n\r\n"));
        const auto answer = connection->answer();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->ends_with("hello")) << *answer;
    }
    // A stop that waited for the idle connections would hang for an hour.
    platform.stop();
    for (auto& connection : connections) {
        EXPECT_TRUE(connection->closedByPeer(3000));
    }
    EXPECT_EQ(platform.count("GET", "/text"), 3u);
}

// More connections kept alive than the machine has processors: each new one is served at once, never after the
// keep-alive time of an idle one.
TEST(FakePlatformStopTest, IdleKeptConnectionsNeverKeepANewOneWaiting) {
    FakePlatform platform;
    platform.server().set_keep_alive_timeout(3600);
    platform.on("GET", "/text", Reply::text("hello", 200));
    const unsigned processors = std::thread::hardware_concurrency();
    std::vector<std::optional<RawConnection>> connections(std::max(8u, processors) + 8);
    for (auto& connection : connections) {
        connection.emplace(platform.port());
        ASSERT_TRUE(connection->connected());
        ASSERT_TRUE(connection->send("GET /text HTTP/1.1\r\nHost: h\r\n\r\n"));
        const auto answer = connection->answer(60000);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->ends_with("hello")) << *answer;
    }
    EXPECT_EQ(platform.count("GET", "/text"), connections.size());
}
