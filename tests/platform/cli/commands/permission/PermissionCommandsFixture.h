#pragma once

// The fake platform for the permission commands: the lookups of account v1.1 (project management), account v1 (the
// signed-in app) and authorization v1.1 at <platform>/<api>/<version>, and the texts as the run styles them (the
// harness's standard output is a terminal).

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace qev::test::permission {

inline const std::string PM = "/account/v1.1";
inline const std::string AUTHORIZATION = "/authorization/v1.1";

// A resource name as one path segment.
inline std::string segment(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == ':') {
            out += "%3A";
        } else if (c == '/') {
            out += "%2F";
        } else {
            out += c;
        }
    }
    return out;
}

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}

class PermissionCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = &harness_.platform({{"account", "v1.1"}, {"account", "v1"}, {"authorization", "v1.1"}});
        auto& fake = *fake_;
        fake.serveEveryApi();
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"myrealm"})"));
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env = {}) const {
        return harness_.run(args, env);
    }
    // The requests of the services, in order ("METHOD path?query").
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        for (const auto& request : fake_->apiRequests()) {
            if (request.path == "/account/v1/app/me") continue;
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
    static boost::json::value json(const std::string& text) { return boost::json::parse(text); }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::permission
