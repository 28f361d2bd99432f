#pragma once

// The copy tool against a real source: a second local data service on 127.0.0.1 holding the catalog
// "zri:local:data:::source" with one layer of each type, a target folder for the local copies, and a runtime whose
// data client looks every API up on the source service with a fixed token. Tests add source data through
// `sourceDatabase()` (the local stores) or through the service's HTTP APIs (`source.client()`).

#include <gtest/gtest.h>

#include "platform/data/local/server/ServerTestSupport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/config/ConfigLoader.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/tools/copy/CopyInit.h"
#include "platform/data/local/dataservice/tools/copy/CopyInitAndPull.h"
#include "platform/data/local/dataservice/tools/copy/CopyPull.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::tools::copytest {

namespace copy = dataservice::tools::copy;
namespace dbmodel = dataservice::db::model;

// A layer of the source configuration.
inline dbmodel::Config::Layer sourceLayer(const std::string& id, dbmodel::Config::LayerType type,
                                          dbmodel::Config::Partitioning partitioning =
                                              dbmodel::Config::Partitioning::Generic,
                                          std::optional<std::vector<std::int32_t>> levels = std::nullopt) {
    dbmodel::Config::LayerFields fields;
    fields.id = id;
    fields.name = id + " name";
    fields.summary = id + " summary";
    fields.description = id + " description";
    fields.contentType = "application/octet-stream";
    fields.partitioning = partitioning;
    fields.levels = std::move(levels);
    fields.layerType = type;
    if (type == dbmodel::Config::LayerType::Volatile || type == dbmodel::Config::LayerType::Stream)
        fields.ttl = 3600000;
    return dbmodel::Config::Layer(std::move(fields));
}

// The layers of the source catalog: "versioned", "volatile", "stream", "index" (index field "a", an integer)
// and "objectstore", plus "tiled" (a versioned layer partitioned by tile keys at level 12).
inline std::vector<dbmodel::Config::Layer> defaultSourceLayers() {
    using T = dbmodel::Config::LayerType;
    return {sourceLayer("versioned", T::Versioned),
            sourceLayer("volatile", T::Volatile),
            sourceLayer("stream", T::Stream),
            sourceLayer("index", T::Index),
            sourceLayer("objectstore", T::Objectstore),
            sourceLayer("tiled", T::Versioned, dbmodel::Config::Partitioning::OstrelTile, std::vector<std::int32_t>{12})};
}

// The process's home folder for the copy tool's constants (computed once per process): a folder that outlives
// every test, so that the default local directory never lands in the user's real home.
inline const std::filesystem::path& copyTestHome() {
    return ::qev::test::processHome();
}

// Lines a console received ("info: <text>" / "warn: <text>"); safe to use from several threads.
class RecordingConsole : public dataservice::tools::utils::OutputConsole {
public:
    using OutputConsole::info;
    using OutputConsole::warn;
    void info(const Message& message) override { add("info: " + message()); }
    void warn(const Message& message) override { add("warn: " + message()); }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A create that runs the steps a test gives it (only the copy-state step when none are given), printing to a
// recording console.
class ScriptedCopy : public copy::CopyInitAndPull {
public:
    using Steps = std::function<copy::Commands(copy::CopyCommand&)>;
    ScriptedCopy(zri::ZRI zri, base::runtime::Runtime& runtime, Steps steps = nullptr)
        : CopyInitAndPull(std::move(zri), runtime), steps_(std::move(steps)) {
        recording = std::make_shared<RecordingConsole>();
        console_ = recording;
    }
    copy::Commands subCommands() override {
        if (steps_) return steps_(*this);
        copy::Commands steps;
        steps.push_back(std::make_unique<copy::impl::CopyStateInit>(*this));
        return steps;
    }
    std::shared_ptr<RecordingConsole> recording;

private:
    Steps steps_;
};

struct CopyFixture : ::testing::Test {
    static constexpr const char* SourceId = "source";

    // The layers the source catalog is created with; a test may change them in its constructor.
    std::vector<dbmodel::Config::Layer> layers = defaultSourceLayers();

    void SetUp() override {
        copyTestHome();
        source = std::make_unique<servertest::LocalService>(
            dataservice::server::localApis(), std::vector<std::string>{},
            [this](servertest::LocalService::Config& config) {
                servertest::writeCatalogFile(config.localDirectory, SourceId, layers);
                auto database = openFile((config.localDirectory / (std::string(SourceId) + ".db")).generic_string());
                for (const auto& layer : layers)
                    if (layer.fields().layerType == dbmodel::Config::LayerType::Index)
                        dataservice::db::index::IndexApi(*database).setIndexDefinitions(
                            layer.id(), {{"a", dbmodel::Index::IndexType::Int()}});
                database->close();
            });
        base::config::ConfigOverrides overrides;
        const std::string prefix = "ostrel.platform.data-client.";
        overrides.setString(prefix + "request-signer.credentials.ostrel-token", "copy-test-token")
            .setString(prefix + "endpoint-locator.discovery-service-env", "custom")
            .setString(prefix + "endpoint-locator.discovery-service-url", source->service().url() + "/lookup/v1")
            .setString(prefix + "retry-policy.type", "best-effort")
            .setString(prefix + "stream.connector.consumer", "http-connector")
            .setString(prefix + "stream.connector.producer", "http-connector")
            .setString(prefix + "config.status-poll-interval", "100ms")
            .setString(prefix + "publish.commit-poll-interval", "100ms");
        client::DataClientSettingsExt::setConfigurationOverrides(overrides);
        runtime = std::make_unique<base::runtime::Runtime>(base::runtime::RuntimeOptions{"copy-test", nullptr, 4});
    }

    void TearDown() override {
        // The client side ends before the source service stops.
        if (runtime) runtime->terminate(std::chrono::seconds(30));
        runtime.reset();
        client::DataClientSettingsExt::setConfigurationOverrides({});
        source.reset();
    }

    zri::ZRI sourceZri() const { return zri::ZRI::fromString(std::string("zri:local:data:::") + SourceId); }
    std::string targetDirectory() const { return target.path().generic_string(); }
    // The path of a local copy in the target folder.
    std::filesystem::path targetFile(const std::string& id = SourceId) const { return target.path() / (id + ".db"); }

    // A full create / a configuration-only create of the source into the target folder, quiet.
    std::unique_ptr<copy::CopyInitAndPull> create() {
        auto command = std::make_unique<copy::CopyInitAndPull>(sourceZri(), *runtime);
        command->withLocalDirectory(targetDirectory()).quiet();
        return command;
    }
    std::unique_ptr<copy::CopyInit> createConfigurationOnly() {
        auto command = std::make_unique<copy::CopyInit>(sourceZri(), *runtime);
        command->withLocalDirectory(targetDirectory()).quiet();
        return command;
    }
    // An update of the local copy `id` in the target folder, quiet.
    std::unique_ptr<copy::CopyPull> update(const std::string& id = SourceId) {
        auto command = std::make_unique<copy::CopyPull>(id, *runtime);
        command->withLocalDirectory(targetDirectory()).quiet();
        return command;
    }

    // A create over the given steps into the target folder (see ScriptedCopy), from the source or another name.
    std::unique_ptr<ScriptedCopy> scripted(ScriptedCopy::Steps steps = nullptr,
                                           const std::string& zriText = "zri:local:data:::source") {
        auto command = std::make_unique<ScriptedCopy>(zri::ZRI::fromString(zriText), *runtime, std::move(steps));
        command->withLocalDirectory(targetDirectory());
        return command;
    }

    // The state record of a local copy in the target folder.
    std::optional<copy::impl::CopyStateConfig> storedState(const std::string& id = SourceId) {
        auto database = targetDatabase(id);
        auto state = copy::impl::readCopyState(*database);
        database->close();
        return state;
    }

    // A marker row that a soft reset removes and a reuse keeps.
    void putMarker(const std::string& id = SourceId) {
        auto database = targetDatabase(id);
        dataservice::db::customproperties::CustomPropertiesApi(*database).put("marker", "kept");
        database->close();
    }
    std::optional<std::string> marker(const std::string& id = SourceId) {
        auto database = targetDatabase(id);
        auto value = dataservice::db::customproperties::CustomPropertiesApi(*database).get("marker");
        database->close();
        return value;
    }

    // A connection of the test's own to the source catalog file, beside the service's.
    std::shared_ptr<dataservice::db::CatalogDatabase> sourceDatabase() const { return source->openCatalog(SourceId); }
    // A connection to a local copy in the target folder (created when missing).
    std::shared_ptr<dataservice::db::CatalogDatabase> targetDatabase(const std::string& id = SourceId) const {
        return openFile(targetFile(id).generic_string());
    }

    static std::shared_ptr<dataservice::db::CatalogDatabase> openFile(const std::string& file) {
        return dataservice::db::CatalogDatabase::apply(common::db::engine::ProfileConfig::apply(
            common::db::engine::Engine::SQLite, common::db::engine::FileEngineConfig{file, true}));
    }

    ::qev::test::TempDir target;
    std::unique_ptr<servertest::LocalService> source;
    std::unique_ptr<base::runtime::Runtime> runtime;
};

}  // namespace ostrel::platform::data::local::tools::copytest
