#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/runtime/Runtime.h"
#include "base/sys/Platform.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/tools/Constants.h"
#include "platform/data/local/dataservice/tools/copy/Wildcards.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

namespace engine = common::db::engine;

namespace {

void require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument("requirement failed: " + message);
}

std::string withSystemSeparators(std::string text) {
    if (base::sys::WINDOWS) {
        std::replace(text.begin(), text.end(), '/', '\\');
    } else {
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    return text;
}

}  // namespace

std::vector<std::filesystem::path> databaseFiles(const std::string& path) {
    const auto& extensions = engine::ProfileConfig::fileExtensions(Constants::instance().engine);
    const auto stem = path.substr(0, path.size() - extensions.front().size());
    std::vector<std::filesystem::path> files;
    for (const auto& extension : extensions) files.emplace_back(base::fs::pathFromUtf8(stem + extension));
    return files;
}

CopyCommand::CopyCommand(base::runtime::Runtime& runtime, bool holdsFileFlags)
    : console_(utils::consoleFor(false)),
      progressBarFactory_(utils::progressBarFactoryFor(false)),
      runtime_(runtime),
      holdsFileFlags_(holdsFileFlags) {}

CopyCommand::~CopyCommand() = default;

utils::OutputConsole& CopyCommand::console() const { return *console_; }
utils::ProgressBarFactory& CopyCommand::progressBarFactory() const { return *progressBarFactory_; }

CopyCommand& CopyCommand::withClientSettings(client::Settings settings) {
    settings_ = std::move(settings);
    return *this;
}

CopyCommand& CopyCommand::quiet() {
    console_ = utils::consoleFor(true);
    progressBarFactory_ = utils::progressBarFactoryFor(true);
    return *this;
}

CopyCommand& CopyCommand::withCopySchemaBundles(bool copySchemaBundles) {
    copySchemaBundles_ = copySchemaBundles;
    return *this;
}

CopyCommand& CopyCommand::withLocalDirectory(std::string localDirectory) {
    localDirectory_ = std::move(localDirectory);
    return *this;
}

std::string CopyCommand::localDirectory() const {
    return localDirectory_ ? *localDirectory_ : Constants::instance().defaultLocalDirectory();
}

CopyCommand& CopyCommand::withMessageCount(std::int32_t messageCount) {
    require(messageCount >= 1, "message-count must be greater than zero");
    messageCount_ = messageCount;
    return *this;
}

CopyCommand& CopyCommand::withTimeWindow(std::int32_t seconds) {
    require(seconds >= 1, "time-window must be greater than zero");
    timeWindow_ = seconds;
    return *this;
}

CopyCommand& CopyCommand::withToVersion(std::int64_t toVersion) {
    toVersion_ = toVersion;
    return *this;
}

std::set<std::string> CopyCommand::getIncludedLayers(const std::vector<client::model::Layer>& layers) {
    return CommandOptions::IncludedLayers::resolveIncludedLayers(includedLayers(), excludedLayers(), layers);
}

std::set<std::string> CopyCommand::getExcludedLayers(const std::vector<client::model::Layer>& layers) {
    const auto included = getIncludedLayers(layers);
    std::set<std::string> excluded;
    for (const auto& layer : layers)
        if (!included.count(layer.id)) excluded.insert(layer.id);
    return excluded;
}

// --- local catalog file ---

std::string CopyCommand::path() {
    std::lock_guard guard(mutex_);
    if (!path_) {
        // The id names a file in the local directory and may be deleted later: check it before touching anything.
        const auto catalogId = id();
        db::model::Validators::validateCatalogId(catalogId);
        const auto folder = localDirectory();
        createDirectoryOrFail(folder);
        const auto& extension = engine::ProfileConfig::fileExtensions(Constants::instance().engine).front();
        path_ = withSystemSeparators(folder + "/" + catalogId + "." + extension);
    }
    return *path_;
}

bool CopyCommand::exists() {
    std::error_code error;
    return std::filesystem::exists(base::fs::pathFromUtf8(path()), error);
}

std::shared_ptr<db::CatalogDatabase> CopyCommand::getOrCreateCatalogDatabase() {
    const auto file = path();
    if (!exists()) setDeleteOnFailure();
    return db::CatalogDatabase::apply(
        engine::ProfileConfig::apply(Constants::instance().engine, engine::FileEngineConfig{file, true}));
}

void CopyCommand::softReset() {
    if (!exists()) throw std::logic_error("requirement failed: soft reset of a missing file " + path());
    auto database = getOrCreateCatalogDatabase();
    db::maintenance::MaintenanceApi(*database).softReset();
    setDeleteOnFailure();
    if (holdsFileFlags_) gcRequired_ = true;
}

void CopyCommand::cleanupDatabase() {
    if (!gcRequired_) return;
    auto database = getOrCreateCatalogDatabase();
    db::maintenance::MaintenanceApi(*database).garbageCollect();
}

void CopyCommand::undoCreateDatabase() {
    if (!deleteOnFailure_) return;
    // Only the file this run made or reset (with its side files); the outcome is not looked at.
    for (const auto& file : databaseFiles(path())) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
}

bool CopyCommand::deleteOnFailure() const { return deleteOnFailure_; }
bool CopyCommand::gcRequired() const { return gcRequired_; }

void CopyCommand::setDeleteOnFailure() {
    if (holdsFileFlags_) deleteOnFailure_ = true;
}

// --- source catalog ---

base::runtime::ThreadPool& CopyCommand::executionContext() { return runtime_.defaultExecutor(); }

client::Settings CopyCommand::theSettings() {
    return once(theSettings_, [&] { return settings_ ? *settings_ : dataClient().defaultSettings(); });
}

client::facade::DataClientExt& CopyCommand::dataClient() { return client::facade::DataClientExt::get(runtime_); }

client::engine::DataEngineExt& CopyCommand::dataEngine() { return client::engine::DataEngineExt::get(runtime_); }

std::shared_ptr<client::facade::QueryApi> CopyCommand::queryApi() {
    std::lock_guard guard(mutex_);
    if (!queryApi_) queryApi_ = dataClient().queryApi(zri(), theSettings());
    return queryApi_;
}

std::shared_ptr<client::engine::ReadEngine> CopyCommand::readEngine() {
    std::lock_guard guard(mutex_);
    if (!readEngine_) readEngine_ = dataEngine().readEngine(zri(), theSettings());
    return readEngine_;
}

std::shared_ptr<client::facade::AdminApi> CopyCommand::adminApi() {
    std::lock_guard guard(mutex_);
    if (!adminApi_) adminApi_ = dataClient().adminApi(theSettings());
    return adminApi_;
}

const client::model::CatalogConfiguration& CopyCommand::catalogConfiguration() {
    return once(catalogConfiguration_, [&] {
        return queryApi()->getConfiguration().get(std::chrono::duration_cast<base::runtime::Nanos>(SourceAnswerTimeout));
    });
}

const Filters& CopyCommand::expandedFilters() {
    return once(expandedFilters_,
                [&] { return Filter::expand(filters(), catalogConfiguration().layers, console()); });
}

std::string CopyCommand::localArtifactsDirectory() { return localDirectory() + "/artifacts"; }

// --- console ---

void CopyCommand::withProgressBar(const std::string& name, std::optional<std::int64_t> maximum,
                                  const std::function<void(const std::function<void()>& step)>& body) {
    auto bar = progressBarFactory().newProgressBar(name, maximum);
    try {
        body([&bar] { bar->step(); });
    } catch (...) {
        bar->close();
        throw;
    }
    bar->maxHint(bar->getCurrent());
    bar->close();
}

void CopyCommand::withProgressBar(const utils::AnsiColorString& name, std::optional<std::int64_t> maximum,
                                  const std::function<void(const std::function<void()>& step)>& body) {
    withProgressBar(name.toString(), maximum, body);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
