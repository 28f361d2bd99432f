#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "support/CommandHarness.h"

// The harness of the service commands: the registry looked up at <platform>/location-service-registry/v1, output
// into a pipe unless a test says otherwise.
class ServiceCommands : public ::testing::Test {
protected:
    static constexpr const char* REGISTRY = "/location-service-registry/v1";

    ServiceCommands() {
        // The lookup service gives each API the base URL <platform>/<api>/<version>.
        auto& fake = harness_.platform();
        fake.serveEveryApi();
        harness_.terminal(false);
    }
    support::FakePlatform& platform() { return harness_.platform(); }
    qev::test::CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }

    // The registry requests so far, as "METHOD path[?query]".
    std::vector<std::string> registryRequests() {
        std::vector<std::string> lines;
        for (const auto& request : platform().requests()) {
            if (request.path.rfind(REGISTRY, 0) != 0) continue;
            lines.push_back(request.method + " " + request.path.substr(std::string(REGISTRY).size()) +
                            (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
    // Every registry request so far sent "Accept: application/json" and a request id of its own.
    void expectFreshRequestIds() {
        std::set<std::string> ids;
        std::size_t count = 0;
        for (const auto& request : platform().requests()) {
            if (request.path.rfind(REGISTRY, 0) != 0) continue;
            ++count;
            EXPECT_EQ(request.header("Accept"), "application/json");
            const std::string id = request.header("X-Request-ID").value_or("");
            EXPECT_EQ(id.size(), 36u) << id;
            ids.insert(id);
        }
        EXPECT_EQ(ids.size(), count);
    }

    qev::test::CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
};
