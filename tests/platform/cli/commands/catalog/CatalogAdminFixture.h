#pragma once

// The fake platform scripted for the catalog delete, inspect, dependency, permission and version commands: the
// lookups of every API at <platform>/<api>/<version>, existence checks and status links of the configuration API.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace qev::test::catalog {

inline const std::string CATALOG = "zri:ostrel-dev:data:::c1";
inline const std::string CONFIG = "/config/v1/catalogs/" + CATALOG;

// The texts as the run styles them (the harness's output is for a person).
inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}

// The root families, and "lcatalog": the catalog group with its local flag set.
inline void catalogFamilies(ostrel::platform::cli::CommandRegistry& registry) {
    ostrel::platform::cli::registerCommandFamilies(registry);
    registry.add("lcatalog",
                 [] { return std::make_unique<ostrel::platform::cli::commands::catalog::CatalogCommandGroup>(true); });
}

class CatalogAdminFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The harness's preset of the lookup is laid down once, here; the listing below replaces it.
        fake_ = &harness_.platform();
        auto& fake = *fake_;
        const auto apis = [&fake](const std::vector<std::pair<std::string, std::string>>& list) {
            return fake.apiListing(list);
        };
        const std::string all = apis({{"config", "v1"},
                                      {"metadata", "v1"},
                                      {"publish", "v2"},
                                      {"query", "v1"},
                                      {"account", "v1"},
                                      {"account", "v1.1"}});
        fake.on("GET", "/lookup/v1/platform/apis", support::Reply::json(all));
        fake.serveEveryApi();
        fake.onPrefix("GET", "/lookup/v1/resources/",
                      [all](const support::RecordedRequest&) { return support::Reply::json(all); });
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }

    // The catalog exists (HEAD 200) or not (404).
    void catalogExists(bool exists, const std::string& path = CONFIG) {
        platform().on("HEAD", path, support::Reply::json("", exists ? 200 : 404));
    }
    // A catalog configuration document.
    void catalogConfiguration(const std::string& path = CONFIG) {
        platform().on("GET", path,
                      support::Reply::json(R"({"version":3,"zri":")" + CATALOG +
                                           R"(","id":"c1","name":"N","summary":"S","description":"D",)"
                                           R"("created":"2021-03-04T05:06:07Z","layers":[]})"));
    }

    // The requests of one method and path.
    std::vector<support::RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
        return fake_->requestsTo(method, path);
    }
    std::vector<support::RecordedRequest> apiRequests() const { return fake_->apiRequests(); }

    CommandHarness harness_{catalogFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::catalog
