#pragma once

// The fake platform scripted for catalog create, show, list and update: the lookups of every API at
// <platform>/<api>/<version>, the configuration API with its status links, the metadata versions, the sharing API and
// the marketplace.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

namespace qev::test::catalogcommands {

inline const std::string ZRI = "zri:ostrel-dev:data:::c1";
inline const std::string CONFIG = "/config/v1/catalogs";
inline const std::string CATALOG_PATH = CONFIG + "/" + ZRI;
inline const std::string SHARE_PATH = "/account/v1/user/harness-user/authorization/share/permissions";

inline std::string zriText(const std::string& zri) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatZri(zri);
}
inline std::string boldText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).bold(text);
}
inline std::string grayText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).gray(text);
}
inline std::string warningText(const std::string& text) {
    return ostrel::platform::cli::ConsoleFormatHelper(true).formatWarningMessage(text);
}

// A catalog document of the configuration API; `extra` adds members (a leading comma included).
inline std::string catalogDocument(const std::string& zri, const std::string& id, std::int64_t version = 3,
                                   const std::string& layers = "[]", const std::string& extra = "") {
    return R"({"version":)" + std::to_string(version) + R"(,"zri":")" + zri + R"(","id":")" + id +
           R"(","name":"N","summary":"S","description":"D","created":"2021-03-04T05:06:07Z","tags":["t1"],)"
           R"("notifications":{"enabled":false},"layers":)" +
           layers + extra + "}";
}

// A versioned layer with a CRC setting and an object-store layer.
inline const std::string TWO_LAYERS =
    R"([{"id":"layer-a","name":"Layer A","summary":"s","description":"d","layerType":"versioned",)"
    R"("partitioning":{"scheme":"generic"},"volume":{"volumeType":"durable"},"contentType":"application/json",)"
    R"("crc":"crc32c","digest":"sha256","tags":[],"billingTags":[],"created":"2021-03-04T05:06:07Z"},)"
    R"({"id":"b","name":"Layer B","summary":"s","description":"d","layerType":"objectstore",)"
    R"("partitioning":{"scheme":"generic"},"volume":{"volumeType":"durable"},"contentType":"application/octet-stream",)"
    R"("tags":[],"billingTags":[],"created":"2021-03-04T05:06:07Z"}])";

// The root families, and "lcatalog": the catalog group with its local flag set.
inline void catalogCommandFamilies(ostrel::platform::cli::CommandRegistry& registry) {
    ostrel::platform::cli::registerCommandFamilies(registry);
    registry.add("lcatalog",
                 [] { return std::make_unique<ostrel::platform::cli::commands::catalog::CatalogCommandGroup>(true); });
}

class CatalogCommandFixture : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.clock(clock_);
        fake_ = &harness_.platform();
        auto& fake = *fake_;
        const auto apis = [&fake](const std::vector<std::pair<std::string, std::string>>& list) {
            return fake.apiListing(list);
        };
        const std::string all =
            apis({{"config", "v1"}, {"metadata", "v1"}, {"query", "v1"}, {"account", "v1"}, {"marketplace", "v2"}});
        fake.on("GET", "/lookup/v1/platform/apis", support::Reply::json(all));
        fake.serveEveryApi();
        fake.onPrefix("GET", "/lookup/v1/resources/",
                      [all](const support::RecordedRequest&) { return support::Reply::json(all); });
        fake.on("GET", "/status/done", support::Reply::json(R"({"status":"success"})"));
    }

    support::FakePlatform& platform() const { return *fake_; }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }

    // The status link of an accepted change, answering success.
    std::string accepted() const { return R"({"href":")" + fake_->url() + R"(/status/done"})"; }

    void catalogExists(bool exists, const std::string& path = CATALOG_PATH) {
        platform().on("HEAD", path, support::Reply::json("", exists ? 200 : 404));
    }

    std::vector<support::RecordedRequest> requestsTo(const std::string& method, const std::string& path) const {
        return fake_->requestsTo(method, path);
    }
    std::vector<support::RecordedRequest> apiRequests() const { return fake_->apiRequests(); }
    // The waits of the run's clock of at least a second (the command's own; the data client's polls are shorter).
    std::vector<long> longWaitsSeconds() const {
        std::vector<long> out;
        for (const auto& wait : clock_->sleeps()) {
            if (wait >= std::chrono::seconds(1)) out.push_back(static_cast<long>(wait.count() / 1000));
        }
        return out;
    }

    std::shared_ptr<SleepRecordingClock> clock_ = std::make_shared<SleepRecordingClock>();
    CommandHarness harness_{catalogCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

}  // namespace qev::test::catalogcommands
