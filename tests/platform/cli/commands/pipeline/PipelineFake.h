#pragma once

// The version-2 pipeline service scripted on the fake platform for the pipeline command tests: the lookup of
// "pipelines" "v2" and "account" "v1", the app introspection with or without a default project, and helpers that
// check the request identifiers.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

namespace qev::test::pipeline {

inline constexpr const char* P1 = "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a";
inline constexpr const char* V1 = "11111111-2222-4333-8444-555555555555";
inline constexpr const char* V2 = "21111111-2222-4333-8444-555555555555";
inline constexpr const char* V3 = "31111111-2222-4333-8444-555555555555";
inline constexpr const char* OP = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";
inline constexpr const char* T1 = "f1111111-2222-4333-8444-555555555555";
inline constexpr const char* PACKAGE = "e1111111-2222-4333-8444-555555555555";

// Paths of the service below the looked-up base.
inline std::string v2(const std::string& path) {
    return "/pipelines/v2/v2" + path;
}

class PipelineFake : public ::testing::Test {
protected:
    PipelineFake() {
        harness_.clock(clock_);
        harness_.terminal(false);
        // The lookup gives each API the base URL <platform>/<api>/<version>.
        platform().serveEveryApi();
        defaultProject(false);
    }

    support::FakePlatform& platform() { return harness_.platform(); }
    void defaultProject(bool has) {
        platform().on("GET", "/account/v1/app/me",
                      support::Reply::json(has ? R"({"realm":"r","appDefaultScope":{"defaultScope":"zri:p"}})"
                                               : R"({"realm":"r"})"));
    }
    CommandRun run(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env = {}) const {
        return harness_.run(args, env);
    }
    // The requests to the pipeline service, as "METHOD path".
    std::vector<std::string> pipelineCalls() {
        std::vector<std::string> calls;
        for (const auto& request : platform().requests()) {
            if (request.path.starts_with("/pipelines/v2/v2/")) {
                calls.push_back(request.method + " " + request.path.substr(std::string("/pipelines/v2").size()));
            }
        }
        return calls;
    }
    // Every request of the pipeline service carried two distinct identifiers never used before.
    void expectFreshIdentifiers() {
        std::set<std::string> seen;
        for (const auto& request : platform().requests()) {
            if (!request.path.starts_with("/pipelines/v2/v2/")) continue;
            const auto requestId = request.header("X-Request-ID");
            const auto correlationId = request.header("X-Correlation-ID");
            ASSERT_TRUE(requestId && correlationId) << request.path;
            EXPECT_EQ(requestId->size(), 36u);
            EXPECT_TRUE(seen.insert(*requestId).second) << *requestId;
            EXPECT_TRUE(seen.insert(*correlationId).second) << *correlationId;
        }
    }
    std::vector<std::chrono::milliseconds> sleeps() const { return clock_->sleeps(); }

    std::shared_ptr<SleepRecordingClock> clock_ = std::make_shared<SleepRecordingClock>();
    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
};

}  // namespace qev::test::pipeline
