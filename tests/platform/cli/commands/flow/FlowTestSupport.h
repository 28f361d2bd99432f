#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

namespace qev::test::flow {

// The flow service of the fake platform at /flow/v0, signed in and looked up; output into a pipe (no styles)
// unless a test asks for a terminal, and a clock that records the waits.
class FlowCommands : public ::testing::Test {
protected:
    static constexpr const char* BASE = "/flow/v0";
    static constexpr const char* FLOW = "zri:ostrel:flow:::f1";
    static constexpr const char* FLOW_PATH = "/flow/v0/flows/zri%3Aostrel%3Aflow%3A%3A%3Af1";
    static constexpr const char* PATTERN = "zri:ostrel:flow-pattern:::p1";
    static constexpr const char* PATTERN_PATH = "/flow/v0/patterns/zri%3Aostrel%3Aflow-pattern%3A%3A%3Ap1";

    void SetUp() override {
        // The lookup of one API gives it the base URL <platform>/<api>/<version>.
        auto& fake = harness_.platform({{"flow", "v0"}});
        fake.serveEveryApi();
        harness_.terminal(false);
        harness_.clock(clock_);
    }

    support::FakePlatform& platform() { return harness_.platform({{"flow", "v0"}}); }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    void answer(const std::string& method, const std::string& path, const std::string& json, int status = 200) {
        platform().on(method, path, support::Reply::json(json, status));
    }

    // The flow service's requests as "METHOD path?query" below BASE, each with its body after a blank when it has
    // one; every one carries two distinct identifiers.
    std::vector<std::string> sent() {
        std::vector<std::string> lines;
        std::vector<std::string> ids;
        for (const auto& request : platform().apiRequests()) {
            if (request.path.rfind(BASE, 0) != 0) continue;
            std::string line = request.method + " " + request.path.substr(std::string(BASE).size());
            if (!request.query.empty()) line += "?" + request.query;
            if (!request.body.empty()) line += " " + request.body;
            lines.push_back(line);
            const auto correlation = request.header("X-Correlation-ID");
            const auto id = request.header("X-Request-ID");
            EXPECT_TRUE(correlation && id && *correlation != *id) << line;
            for (const auto& seen : ids) {
                EXPECT_NE(seen, correlation.value_or("")) << line;
            }
            ids.push_back(correlation.value_or(""));
            ids.push_back(id.value_or(""));
        }
        platform().clearRecords();
        return lines;
    }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    std::shared_ptr<SleepRecordingClock> clock_ = std::make_shared<SleepRecordingClock>();
};

}  // namespace qev::test::flow
