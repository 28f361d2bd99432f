#pragma once

#include <httplib.h>

#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/log/Log.h"
#include "platform/data/local/common/db/ResourceLocator.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "support/TempDir.h"
#include "support/TextLogSink.h"

namespace ostrel::platform::data::local::servertest {

// Lines logged while the object lives ("level message"), at warning level and above unless told otherwise; safe
// to read while server threads log.
class LogLines {
public:
    explicit LogLines(spdlog::level::level_enum level = spdlog::level::warn)
        : sink_(std::make_shared<::support::TextLogSink>()), previous_(base::log::rootLevel()) {
        sink_->set_pattern("%l %v");
        base::log::setSink(sink_);
        base::log::setRootLevel(level);
    }
    ~LogLines() {
        base::log::setRootLevel(previous_);
        base::log::setSink(nullptr);
    }
    std::string text() const { return sink_->text(); }
    std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        const auto all = text();
        for (auto at = all.find(part); at != std::string::npos; at = all.find(part, at + part.size())) ++n;
        return n;
    }

private:
    std::shared_ptr<::support::TextLogSink> sink_;
    spdlog::level::level_enum previous_;
};

// The program's resource roots for the life of the object.
class ResourceRoots {
public:
    explicit ResourceRoots(std::vector<common::db::ResourceRoot> roots)
        : previous_(common::db::ResourceLocator::global().roots()) {
        common::db::ResourceLocator::setGlobalRoots(std::move(roots));
    }
    ~ResourceRoots() { common::db::ResourceLocator::setGlobalRoots(previous_); }

private:
    std::vector<common::db::ResourceRoot> previous_;
};

// A bootstrap that mounts the handlers that a test gives it; `received` keeps the settings it was built with.
struct TestBootstrap : common::server::BootstrapBase {
    using Mounter = std::function<void(common::server::WebAppContext&)>;
    static Mounter& mounter() {
        static Mounter value;
        return value;
    }
    static std::optional<std::string>& received() {
        static std::optional<std::string> value;
        return value;
    }
    // How often a bootstrap heard of a stop (`stopping`).
    static int& stoppings() {
        static int value = 0;
        return value;
    }
    explicit TestBootstrap(std::optional<std::string> settings) { received() = std::move(settings); }
    void init(common::server::WebAppContext& context) override {
        if (mounter()) mounter()(context);
    }
    void stopping() noexcept override { ++stoppings(); }
};

class TestServer : public common::server::ServerBase {
public:
    explicit TestServer(std::optional<int> port = std::nullopt, std::optional<std::string> settings = std::nullopt,
                        std::string host = "127.0.0.1", std::vector<base::httpserver::RewriteRule> rules = {},
                        ResourceFolders folders = {}, std::chrono::milliseconds stopTimeout = std::chrono::seconds(5))
        : ServerBase(common::server::ServerBaseSettings{
              .name = "TestServer",
              .port = port,
              .minThreads = 2,
              .maxThreads = 16,
              .rewriteRules = std::move(rules),
              .bootstrap = [settings] { return std::make_unique<TestBootstrap>(settings); },
              .resourceFolders = std::move(folders),
              .stopTimeout = stopTimeout}),
          host_(std::move(host)) {}
    ~TestServer() override {
        try {
            stop();
            join();
        } catch (...) {
            // a server that could not be built has nothing to wait for
        }
    }
    std::vector<std::string> started;

protected:
    std::string host() const override { return host_; }
    void onStart(const std::string& url) override { started.push_back(url); }

private:
    std::string host_;
};

// The bytes of a file, to compare it before and after.
// The "error" of an answer's JSON body; "null" when it is null.
inline std::string errorOf(const httplib::Result& answer) {
    const auto body = boost::json::parse(answer->body);
    const auto& error = body.as_object().at("error");
    return error.is_null() ? "null" : std::string(error.as_string());
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A layer of octet-stream data of the type, named by its id.
inline dataservice::db::model::Config::Layer octetLayer(const std::string& id,
                                                        dataservice::db::model::Config::LayerType type) {
    dataservice::db::model::Config::LayerFields fields;
    fields.id = id;
    fields.name = id;
    fields.contentType = "application/octet-stream";
    fields.layerType = type;
    return dataservice::db::model::Config::Layer(fields);
}

// Writes the catalog file `<id>.db` into `folder` with these layers (before a service that finds it starts).
inline void writeCatalogFile(const std::filesystem::path& folder, const std::string& id,
                             const std::vector<dataservice::db::model::Config::Layer>& layers) {
    std::filesystem::create_directories(folder);
    auto catalog = dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
        common::db::engine::Engine::SQLite,
        common::db::engine::FileEngineConfig{(folder / (id + ".db")).generic_string(), true}));
    dataservice::db::config::ConfigApi(*catalog).initializeConfiguration(
        dataservice::db::model::Config::CatalogInfo{id, "s", "d", std::nullopt}, layers);
    catalog->close();
}

// The local data service on a free port of 127.0.0.1 over a temporary catalog folder, with the given APIs mounted
// by its Bootstrap (over the store that `storeBuilder` builds, when given); stopped when the object goes. The
// catalogs named are created (empty) before it starts.
class LocalService {
public:
    using Config = dataservice::server::LocalDataServiceConfig;

    // `storeBuilder`, when given, builds the service's catalog store (see Bootstrap::StoreBuilder).
    explicit LocalService(std::vector<dataservice::server::LocalApi> apis,
                          const std::vector<std::string>& catalogs = {},
                          const std::function<void(Config&)>& adjust = nullptr,
                          dataservice::server::Bootstrap::StoreBuilder storeBuilder = nullptr) {
        Config config;
        config.localDirectory = folder_.path() / "catalogs";
        config.credentials = dataservice::server::CredentialsFile{folder_.path() / "credentials.properties"};
        if (adjust) adjust(config);
        std::filesystem::create_directories(config.localDirectory);
        catalogFolder_ = config.localDirectory;
        for (const auto& id : catalogs) openCatalog(id)->close();
        service_ =
            std::make_unique<dataservice::server::LocalDataService>(config, std::move(apis), std::move(storeBuilder));
        service_->start(false);
    }
    ~LocalService() {
        service_->stop();
        service_->join();
    }

    // Its waits are a guard against a hang, never a figure under test: a loaded machine (or wine) may take longer
    // than the library's 5 s over a large body.
    httplib::Client client() {
        httplib::Client made("127.0.0.1", service_->port());
        made.set_read_timeout(std::chrono::minutes(2));
        made.set_write_timeout(std::chrono::minutes(2));
        return made;
    }
    dataservice::server::LocalDataService& service() { return *service_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

    // A connection of the test's own to the catalog file of that id (created when missing), beside the service's.
    std::shared_ptr<dataservice::db::CatalogDatabase> openCatalog(const std::string& id) const {
        const auto file = (catalogFolder_ / (id + ".db")).generic_string();
        return dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite, common::db::engine::FileEngineConfig{file, true}));
    }

private:
    ::qev::test::TempDir folder_;
    std::filesystem::path catalogFolder_;
    std::unique_ptr<dataservice::server::LocalDataService> service_;
};

}  // namespace ostrel::platform::data::local::servertest
