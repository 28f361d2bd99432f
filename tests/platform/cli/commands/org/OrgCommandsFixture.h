#pragma once

// The fake account service for the organization commands: the lookups of account v1 and v1.1 at
// <platform>/<api>/<version>, the signed-in app's realm R1 and the texts as the run styles them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace qev::test::org {

inline const std::string ACCOUNT = "/account/v1.1";
// The realm's resource name as one path segment (the harness signs in on the development environment).
inline const std::string REALM_SEGMENT = "zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1";

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}
inline std::string pad(const std::string& text, int width) {
    return ostrel::platform::cli::ConsoleFormatHelper::padRight(text, width);
}

class OrgCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = &harness_.platform({{"account", "v1.1"}, {"account", "v1"}});
        fake_->serveEveryApi();
        fake_->on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"R1"})"));
    }
    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    // The requests to account v1.1.
    std::vector<support::RecordedRequest> accountRequests() const {
        std::vector<support::RecordedRequest> out;
        for (const auto& request : fake_->apiRequests()) {
            if (request.path.rfind(ACCOUNT + "/", 0) == 0) out.push_back(request);
        }
        return out;
    }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::org
