#pragma once

// The fake account service for the project commands: the lookups of account v1.1 (projects), account v1 (the
// signed-in app and its realm) and artifact v1 at <platform>/<api>/<version>, and the texts as the run styles them
// (the harness's standard output is a terminal).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

namespace qev::test::project {

inline const std::string PROJECTS = "/account/v1.1/projects";
inline const std::string ARTIFACTS = "/artifact/v1/artifact";
inline const std::string PROJECT = "zri:ostrel:authorization::myrealm:project/p1";
inline const std::string PROJECT_PATH = PROJECTS + "/zri%3Aostrel%3Aauthorization%3A%3Amyrealm%3Aproject%2Fp1";

// A resource name as one path segment of a request.
inline std::string encodedSegment(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == ':' ? std::string("%3A") : c == '/' ? std::string("%2F") : std::string(1, c);
    return out;
}

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}

class ProjectCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.clock(clock_);
        fake_ = &harness_.platform({{"account", "v1.1"}, {"account", "v1"}, {"artifact", "v1"}});
        auto& fake = *fake_;
        fake.serveEveryApi();
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"myrealm"})"));
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env = {}) const {
        return harness_.run(args, env);
    }
    // The requests of the project and artifact services, in order ("METHOD path?query").
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        for (const auto& request : fake_->apiRequests()) {
            if (request.path == "/account/v1/app/me") continue;
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
    std::vector<support::RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
        return fake_->requestsTo(method, path);
    }
    static boost::json::value json(const std::string& text) { return boost::json::parse(text); }

    // A command line refused with its exit code and a message holding the text, before any request.
    struct Refusal {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    void expectRefusedBeforeAnyRequest(const std::vector<Refusal>& refusals) {
        for (const auto& refusal : refusals) {
            std::string label;
            for (const auto& arg : refusal.args) label += arg + " ";
            platform().clearRecords();
            const auto result = run(refusal.args);
            EXPECT_EQ(result.exitCode, refusal.exitCode) << label << result.err;
            EXPECT_THAT(result.err, ::testing::HasSubstr(refusal.message)) << label;
            EXPECT_TRUE(calls().empty()) << label;
        }
    }

    std::shared_ptr<SleepRecordingClock> clock_ = std::make_shared<SleepRecordingClock>();
    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::project
