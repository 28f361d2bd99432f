#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

// The harness of the map commands: the map-making service looked up at <platform>/flow/v0, a clock that only records
// its sleeps, output into a pipe.
class MapCommands : public ::testing::Test {
protected:
    static constexpr const char* SERVICE = "/flow/v0";
    static constexpr const char* PROJECT = "zri:ostrel:authorization::acme:project/roads";
    static constexpr const char* MAP_PROJECT_PATH = "/flow/v0/mapProjects/zri%3Aostrel%3Amap-project%3A%3Aacme%3Aroads";

    MapCommands() {
        auto& fake = harness_.platform();
        fake.on("GET", "/lookup/v1/platform/apis/flow/v0",
                support::Reply::json(R"([{"api":"flow","version":"v0","baseURL":")" + fake.url() + SERVICE + R"("}])"));
        harness_.terminal(false);
        harness_.clock(clock_);
    }
    support::FakePlatform& platform() { return harness_.platform(); }
    qev::test::CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }

    // The map-making requests so far, as "METHOD path[?query]" below the service's base path.
    std::vector<std::string> calls() {
        std::vector<std::string> lines;
        for (const auto& request : platform().requests()) {
            if (request.path.rfind(SERVICE, 0) != 0) continue;
            lines.push_back(request.method + " " + request.path.substr(std::string(SERVICE).size()) +
                            (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
    // The scope of each token request so far ("" for none).
    std::vector<std::string> tokenScopes() {
        std::vector<std::string> scopes;
        for (const auto& request : platform().requestsTo("POST", "/oauth2/token")) {
            const auto fields = request.formFields();
            scopes.push_back(fields.count("scope") ? fields.find("scope")->second : "");
        }
        return scopes;
    }
    // Answers each request of the route with the next reply, the last one for the rest.
    void sequence(const std::string& method, const std::string& path, std::vector<std::string> bodies) {
        auto next = std::make_shared<std::size_t>(0);
        platform().on(method, path, [bodies, next](const support::RecordedRequest&) {
            const std::size_t at = std::min(*next, bodies.size() - 1);
            ++*next;
            return support::Reply::json(bodies[at]);
        });
    }

    const std::string nl = "\n";  // the line end of captured output (CommandHarness)
    std::shared_ptr<qev::test::SleepRecordingClock> clock_ = std::make_shared<qev::test::SleepRecordingClock>();
    qev::test::CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
};
