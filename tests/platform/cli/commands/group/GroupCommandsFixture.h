#pragma once

// The fake account service for the group commands: the lookups of account v1 and v1.1 at <platform>/<api>/<version>,
// the signed-in app's realm and the texts as the run styles them (the harness's output is for a person).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace qev::test::group {

inline const std::string GROUPS = "/account/v1.1/groups";
inline const std::string ROLES = "/account/v1.1/roles";
inline const std::string REALM = "R1";

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}
inline std::string pad(const std::string& text, int width) {
    return ostrel::platform::cli::ConsoleFormatHelper::padRight(text, width);
}
// A resource name as one encoded path segment.
inline std::string encoded(std::string zri) {
    std::string out;
    for (const char c : zri) {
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

class GroupCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = &harness_.platform({{"account", "v1.1"}, {"account", "v1"}});
        auto& fake = *fake_;
        fake.serveEveryApi();
        fake.on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":")" + REALM + R"("})"));
        partition_ = "ostrel-dev";  // the harness signs in on the development environment
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    // The requests to the group and role services, as "METHOD path[?query]".
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const auto& request : platform().apiRequests()) {
            if (request.path.rfind("/account/v1.1/", 0) != 0 && request.path != "/account/v1/app/me") continue;
            out.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        }
        return out;
    }
    std::string groupZri(const std::string& id) const { return "zri:" + partition_ + ":authorization::" + REALM + ":group/" + id; }
    std::string userZri(const std::string& id) const { return "zri:" + partition_ + ":account::" + REALM + ":user/" + id; }
    std::string appZri(const std::string& id) const { return "zri:" + partition_ + ":account::" + REALM + ":app/" + id; }
    std::string groupPath(const std::string& id) const { return GROUPS + "/" + encoded(groupZri(id)); }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
    std::string partition_;
};

}  // namespace qev::test::group
