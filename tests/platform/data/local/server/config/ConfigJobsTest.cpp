// The jobs of the configuration API on an executor and a clock that the test drives: a running job reads as
// pending, a finished one as its outcome, and an expired token is not found.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "ConfigTestSupport.h"
#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/server/config/ConfigApiImpl.h"
#include "platform/data/local/dataservice/server/config/ConfigApiServlet.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::data::local;
using configtest::catalogBody;
using configtest::catalogPath;
using configtest::ConfigClient;
using configtest::text;
using dataservice::server::config::ConfigApiImpl;

// Holds the submitted jobs until the test runs them.
class HeldExecutor final : public base::runtime::Executor {
public:
    void execute(base::runtime::Task task) override { tasks_.push_back(std::move(task)); }
    void runAll() {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

private:
    std::deque<base::runtime::Task> tasks_;
};

TEST(ConfigJobsTest, PendingFinishedAndExpired) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    HeldExecutor executor;
    qev::test::TempDir folder;
    auto catalogs = std::make_shared<dataservice::db::FolderDsMount>(folder.path());
    auto jobs = std::make_unique<ConfigApiImpl::Jobs>(std::chrono::hours(1), clock, &executor);
    auto api = std::make_shared<ConfigApiImpl>(catalogs, dataservice::server::OfflineApiAccess::instance(),
                                               std::make_shared<common::server::utils::DisabledDispatch>(), false,
                                               std::move(jobs));
    servertest::TestBootstrap::mounter() = [api](common::server::WebAppContext& context) {
        context.mount("/config/v1",
                      std::make_shared<dataservice::server::config::ConfigApiServlet>(api, context.hostPolicy()));
    };
    servertest::TestServer server;
    server.start(false);
    servertest::TestBootstrap::mounter() = nullptr;
    ConfigClient http(server.port());

    const auto written = http.post("/config/v1/catalogs", catalogBody("held"));
    ASSERT_EQ(written->status, 202);
    const auto status = configtest::pathOf(text(boost::json::parse(written->body), "href"));
    const auto pending = http.get(status);
    EXPECT_EQ(pending->status, 202);
    EXPECT_EQ(pending->body, R"({"status":"pending"})");
    EXPECT_EQ(http.head(catalogPath("held"))->status, 200);
    EXPECT_EQ(http.get(catalogPath("held"))->status, 400);  // not initialised yet
    EXPECT_EQ(http.get("/config/v1/catalogs")->body, R"({"results":{"items":[]}})");

    executor.runAll();
    EXPECT_EQ(http.get(status)->status, 303);
    EXPECT_EQ(http.get(catalogPath("held"))->status, 200);
    clock->advance(std::chrono::hours(1) - std::chrono::milliseconds(1));
    EXPECT_EQ(http.get(status)->status, 303);
    clock->advance(std::chrono::milliseconds(1));
    const auto expired = http.get(status);
    EXPECT_EQ(expired->status, 404);
    EXPECT_EQ(expired->body, R"({"error":null})");
}

TEST(ConfigJobsTest, FailureReasons) {
    const auto reason = [](auto failure) { return ConfigApiImpl::failureReason(std::make_exception_ptr(failure)); };
    EXPECT_EQ(reason(common::NoSuchElementException("Layer not found: [x]")),
              "NoSuchElementException: Layer not found: [x]");
    EXPECT_EQ(reason(std::runtime_error("")), "runtime_error");
    try {
        try {
            throw std::invalid_argument("the cause");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("the wrapper"));
        }
    } catch (...) {
        EXPECT_EQ(ConfigApiImpl::failureReason(std::current_exception()), "invalid_argument: the cause");
    }
}

}  // namespace
