#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/FakePlatform.h"

namespace support {

// One call of a REST interface and the request that it should send: "METHOD path?query" below the base path, the
// body ("" for none) and the headers of its own beyond "Accept".
struct WireCase {
    std::string label;
    std::function<void()> call;
    std::string requestLine;
    std::string body = "";
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// A fake service below `base` that answers every request with `answer`.
inline void answerEverything(FakePlatform& platform, const std::string& base, const std::string& answer = "{}") {
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        platform.onPrefix(method, base, [answer](const RecordedRequest&) { return Reply::json(answer); });
    }
}

// Runs each call and compares what the fake service received: the request line, the body (a request without one has
// no Content-Type, one with one is "application/json"), "Accept: application/json", the case's headers, and no
// correlation or request identifier that the case does not name.
inline void checkWire(FakePlatform& platform, const std::string& base, const std::vector<WireCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        platform.clearRecords();
        c.call();
        const auto requests = platform.requests();
        ASSERT_EQ(requests.size(), 1u);
        const RecordedRequest& request = requests.front();
        ASSERT_EQ(request.path.rfind(base, 0), 0u) << request.path;
        const std::string line = request.method + " " + request.path.substr(base.size()) +
                                 (request.query.empty() ? "" : "?" + request.query);
        EXPECT_EQ(line, c.requestLine);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header("Content-Type"),
                  c.body.empty() ? std::nullopt : std::optional<std::string>("application/json"));
        EXPECT_EQ(request.header("Accept"), "application/json");
        for (const auto& [name, value] : c.headers) EXPECT_EQ(request.header(name), value) << name;
        for (const char* identifier : {"X-Correlation-ID", "X-Request-ID"}) {
            bool named = false;
            for (const auto& header : c.headers) named = named || header.first == identifier;
            if (!named) {
                EXPECT_EQ(request.header(identifier), std::nullopt) << identifier;
            }
        }
    }
}

}  // namespace support
