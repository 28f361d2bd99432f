#pragma once

// The fake authentication and account services for the app commands: the lookups of authentication v1.1 and
// account v1.1 at <platform>/<api>/<version>, and the texts as the run styles them (the harness's output is for a
// person).

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace qev::test::app {

inline const std::string AUTH = "/authentication/v1.1";
inline const std::string ACCOUNT = "/account/v1.1";
inline const std::string APP_ZRI = "zri:qev:account::org1:app/a1";
inline const std::string APP_PATH = AUTH + "/apps/zri%3Aqev%3Aaccount%3A%3Aorg1%3Aapp%2Fa1";

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}
inline std::string padded(const std::string& text, int width) {
    return ostrel::platform::cli::ConsoleFormatHelper::padRight(text, width);
}

class AppCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = &harness_.platform({{"authentication", "v1.1"}, {"account", "v1.1"}});
        auto& fake = *fake_;
        fake.serveEveryApi();
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    std::vector<support::RecordedRequest> apiRequests() const { return fake_->apiRequests(); }
    // "METHOD path?query" of every request but sign-ins and lookups.
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const auto& request : apiRequests()) {
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
    static boost::json::value json(const std::string& text) { return boost::json::parse(text); }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::app
