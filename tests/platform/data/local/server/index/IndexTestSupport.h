/*
 * Runs the index API in a local service on a catalog made for the test, with time and background
 * work under the test's control. IndexService writes the catalog database while its LocalService
 * member is being set up, then mounts a servlet whose rows and deletion jobs share one manual
 * clock. Deletion jobs go to a HeldExecutor, which keeps them until the test calls runAll. Clock
 * and executor are therefore shared between the test and the server, and both have to exist before
 * the service and outlast it. The row ids and the path prefix at the end serve the tests that talk
 * to this catalog.
 */
#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/server/index/IndexApiImpl.h"
#include "platform/data/local/dataservice/server/index/IndexApiServlet.h"
#include "platform/data/local/server/ServerTestSupport.h"

namespace ostrel::platform::data::local::indextest {

using dataservice::db::model::Config;
using dataservice::db::model::Index;

// Tasks kept until the test runs them: a deletion job stays "Processing" until then.
class HeldExecutor final : public base::runtime::Executor {
public:
    // The lock is needed because tasks may arrive on a server thread while the test thread is in
    // runAll.
    void execute(base::runtime::Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Runs the tasks held so far; their number.
    std::size_t runAll() {
        // The tasks are swapped out under the lock and run after it is released. A task that calls
        // execute again thus does not block on the mutex; what it adds waits for the next runAll.
        std::vector<base::runtime::Task> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        // Tasks run on the caller's thread in the order they came, so their work is done when
        // runAll returns.
        for (auto& task : tasks) task();
        return tasks.size();
    }

private:
    std::mutex mutex_;
    std::vector<base::runtime::Task> tasks_;
};

// The index API on a local service whose catalog "cat1" has the index layers "idx" (f bool, n int, s string,
// t ostreltile of level 4) and "other" (n int, w timewindow of 10 minutes), and the versioned layer "ver". The rows'
// clock and the deletion jobs' clock and executor are the test's.
class IndexService {
public:
    // Public, so that a test can refer to the same span that the deletion jobs are given.
    static constexpr std::chrono::milliseconds Retention{std::chrono::minutes(30)};

    // api() copies clock_ and executor_, so those members must already be initialized here. The
    // second argument is left empty because the callback writes cat1 itself, into the directory
    // that the configuration names.
    IndexService()
        : service_({api()}, {},
                   [](dataservice::server::LocalDataServiceConfig& config) { writeCatalog(config.localDirectory); }) {}

    httplib::Client client() { return service_.client(); }
    std::string url() { return "http://127.0.0.1:" + std::to_string(service_.service().port()); }
    servertest::LocalService& local() { return service_; }
    base::runtime::ManualClock& clock() { return *clock_; }
    HeldExecutor& jobs() { return *executor_; }

private:
    dataservice::server::LocalApi api() {
        // The closure holds its own references to the clock and the executor, so the factory does
        // not depend on this object's address.
        return {"/index/v1", [clock = clock_, executor = executor_](const dataservice::server::ApiScope& scope) {
                    using dataservice::server::index::IndexApiImpl;
                    // Jobs receives the executor as a raw pointer and does not own it; the shared
                    // pointers in the closure and in executor_ keep it alive.
                    auto jobs = std::make_unique<IndexApiImpl::Jobs>(Retention, clock, executor.get());
                    auto operations = std::make_shared<IndexApiImpl>(scope.catalogs, std::move(jobs), clock);
                    return std::make_shared<dataservice::server::index::IndexApiServlet>(scope.hostPolicy,
                                                                                         std::move(operations));
                }};
    }

    static void writeCatalog(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite,
            common::db::engine::FileEngineConfig{(folder / "cat1.db").generic_string(), true}));
        std::vector<Config::Layer> layers;
        // Each id doubles as the layer's name. "ver" is no index layer and gets no index
        // definitions below.
        for (const auto& [id, type] :
             std::vector<std::pair<std::string, Config::LayerType>>{{"idx", Config::LayerType::Index},
                                                                    {"other", Config::LayerType::Index},
                                                                    {"ver", Config::LayerType::Versioned}}) {
            Config::LayerFields fields;
            fields.id = id;
            fields.name = id;
            fields.contentType = "application/octet-stream";
            fields.layerType = type;
            layers.emplace_back(fields);
        }
        dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
            Config::CatalogInfo{"cat1", "s", "d", std::nullopt}, layers);
        dataservice::db::index::IndexApi store(*catalog);
        store.setIndexDefinitions("idx", {{"f", Index::IndexType::Bool()},
                                          {"n", Index::IndexType::Int()},
                                          {"s", Index::IndexType::String()},
                                          {"t", Index::IndexType::OstrelTile(4)}});
        // The window length is in milliseconds: 600000 / 60000 = 10 minutes.
        store.setIndexDefinitions("other",
                                  {{"n", Index::IndexType::Int()}, {"w", Index::IndexType::TimeWindow(600000)}});
        // Closed here, so that this connection is gone before the service works with the file.
        catalog->close();
    }

    // Declaration order matters: clock_ and executor_ are built before service_, whose initializer
    // uses them, and destroyed after it.
    std::shared_ptr<base::runtime::ManualClock> clock_ = std::make_shared<base::runtime::ManualClock>();
    std::shared_ptr<HeldExecutor> executor_ = std::make_shared<HeldExecutor>();
    servertest::LocalService service_;
};

inline const std::string ROWS = "/index/v1/catalogs/cat1/layers/";

// Lower-case UUID texts that sort in their number's order.
inline std::string rowId(int n) {
    // The fixed part has 24 characters and the number 12, so 36 and the closing zero fit into 40.
    // rowId(7) ends in "000000000007"; the zero padding is what makes text order follow number
    // order, for n from 0 up.
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

// The "error" text of an error body.
using servertest::errorOf;

}  // namespace ostrel::platform::data::local::indextest
