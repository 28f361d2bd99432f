#pragma once

// The fake artifact service for the schema and artifact commands: the lookups of artifact v1 and account v1.1 at
// <platform>/<api>/<version>, and the texts as the run styles them (the harness's output is for a person).

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace qev::test::schema {

inline const std::string ARTIFACT = "/artifact/v1";

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}
inline std::string label(const std::string& text, int width = 25) {
    return boldText(ostrel::platform::cli::ConsoleFormatHelper::padRight(text, width));
}

// The query of a request as key=value pairs.
inline std::map<std::string, std::string> queryOf(const support::RecordedRequest& request) {
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    while (start < request.query.size()) {
        const std::size_t end = std::min(request.query.find('&', start), request.query.size());
        const std::string pair = request.query.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        pairs[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
        start = end + 1;
    }
    return pairs;
}

class SchemaCommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake_ = &harness_.platform({{"artifact", "v1"}, {"account", "v1.1"}});
        auto& fake = *fake_;
        fake.serveEveryApi();
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args,
                   const std::map<std::string, std::optional<std::string>>& env = {}) const {
        return harness_.run(args, env);
    }
    std::vector<support::RecordedRequest> apiRequests() const { return fake_->apiRequests(); }
    static boost::json::value json(const std::string& text) { return boost::json::parse(text); }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::schema
