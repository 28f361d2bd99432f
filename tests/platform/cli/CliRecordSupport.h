#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/http/Connection.h"
#include "base/http/HttpClient.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/apiclient/ApiClientHelper.h"
#include "support/SleepRecordingClock.h"

namespace support {

// A record's JSON with its keys in declared order.
template <class T>
std::string ordered(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

// An answer read as the REST clients read it, written back in declared order.
template <class T>
std::string readBack(std::string_view answer) {
    return ordered(base::json::readRecord<T>(answer));
}

// One row of a table of record fixtures: what the code gives and what it should give.
struct RecordCase {
    std::string label;
    std::function<std::string()> actual;
    std::string expected;
};

inline void checkCases(const std::vector<RecordCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.actual(), c.expected);
    }
}

// A REST client as the factories assemble it, with the bearer token "the-token", over the given connection (a
// loopback HTTP connection when none is given) and a clock that never sleeps for real; `encoder` replaces the form and
// JSON encoders, as an interface's own body encoder does.
inline ostrel::platform::cli::apiclient::RestClient restClientOver(
    const std::string& basePath, std::shared_ptr<base::http::Connection> connection = nullptr,
    std::shared_ptr<const ostrel::platform::cli::apiclient::BodyEncoder> encoder = nullptr) {
    using namespace ostrel::platform::cli;
    using namespace ostrel::platform::cli::apiclient;
    ApiClientHelper::Services services;
    services.connection = [connection](const base::http::ClientSettings& settings) {
        if (connection) return connection;
        return std::shared_ptr<base::http::Connection>(std::make_shared<base::http::HttpConnection>(settings));
    };
    services.clock = std::make_shared<qev::test::SleepRecordingClock>();
    services.outputFormat = [] { return OutputFormat::VERBOSE; };
    services.logSink = [](const std::string&) {};
    ApiClientHelper helper(basePath, std::make_shared<AuthorizationTokenInterceptor>("the-token"),
                           std::make_shared<UserAgentInterceptor>(AppInfo::getUserAgent()), std::nullopt, services);
    return helper.buildClient({}, LogLevel::OFF, std::move(encoder));
}

}  // namespace support
