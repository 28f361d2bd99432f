#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/settings/Settings.h"
#include "platform/data/local/dataservice/tools/copy/CanUse.h"
#include "platform/data/local/dataservice/tools/copy/CheckExistingDatabase.h"
#include "platform/data/local/dataservice/tools/copy/Command.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"
#include "platform/data/local/dataservice/tools/utils/ProgressBarFactory.h"
#include "zri/ZRI.h"

namespace base::runtime {
class Runtime;
class ThreadPool;
}  // namespace base::runtime

namespace ostrel::platform::data::local::dataservice::db {
class CatalogDatabase;
}

namespace ostrel::platform::data::client::facade {
class DataClientExt;
class QueryApi;
class AdminApi;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::data::client::engine {
class DataEngineExt;
class ReadEngine;
}  // namespace ostrel::platform::data::client::engine


namespace ostrel::platform::data::local::dataservice::tools::copy {

// Layer ids or layer wildcards as the user wrote them.
using LayerTexts = std::set<std::string>;

// The files of the local catalog database at `path`: the database file first, then its side files.
std::vector<std::filesystem::path> databaseFiles(const std::string& path);

// The context of the steps of a copy: options (set by the command line before `execute`, only read afterwards),
// console, source catalog access and local catalog file access. Every step is constructed with a reference to the
// command it belongs to and reads everything from it. Members documented "once" are computed on first use under the
// command's lock and shared by later steps; a failed computation stores nothing and is tried again on the next use.
//
// The three commands are `CopyInit`, `CopyInitAndPull` (create, CopyInit.h and CopyInitAndPull.h) and `CopyPull`
// (update, CopyPull.h); the option setters that only some of them carry are declared there.
class CopyCommand : public CompositeCommand {
public:
    static constexpr std::int32_t DefaultParallelDownloads = 128;
    static constexpr std::int32_t DefaultPublishBatchSize = 10000;
    static constexpr std::int64_t DefaultPublishBatchSizeBytes = 104857600;
    // Longest wait for a single answer of the source catalog.
    static constexpr std::chrono::minutes SourceAnswerTimeout{5};

    ~CopyCommand() override;
    CopyCommand(const CopyCommand&) = delete;
    CopyCommand& operator=(const CopyCommand&) = delete;

    // --- options ---
    const std::optional<client::Settings>& settings() const { return settings_; }
    utils::OutputConsole& console() const;
    utils::ProgressBarFactory& progressBarFactory() const;
    bool copySchemaBundles() const { return copySchemaBundles_; }
    std::int32_t parallelDownloads() const { return parallelDownloads_; }
    std::int32_t publishBatchSize() const { return publishBatchSize_; }
    std::int64_t publishBatchSizeBytes() const { return publishBatchSizeBytes_; }
    bool force() const { return force_; }
    std::int64_t sinceTime() const { return sinceTime_; }
    const std::optional<std::int64_t>& minimumVersion() const { return minimumVersion_; }
    bool configurationOnly() const { return configurationOnly_; }
    const std::optional<std::int32_t>& messageCount() const { return messageCount_; }
    const std::optional<std::int32_t>& timeWindow() const { return timeWindow_; }
    const std::optional<std::int64_t>& toVersion() const { return toVersion_; }
    // The folder of withLocalDirectory, else the default one under the home folder (made then).
    std::string localDirectory() const;

    // Source catalog: create commands, the constructor's; update command, the stored copy state's (opens the file).
    virtual zri::ZRI zri() = 0;
    // The local catalog id: create commands, --id or the resource part of `zri`; update command, the constructor's.
    virtual std::string id() = 0;
    // Partition filters, unexpanded: create commands, a copy of the options'; update command, the stored state's.
    virtual Filters filters() = 0;
    // Include list (absent: no include list) and exclude set, as options or from the stored state.
    virtual std::optional<LayerTexts> includedLayers() = 0;
    virtual LayerTexts excludedLayers() = 0;
    // Ids of the given layers selected, and not selected, by `includedLayers` and `excludedLayers`.
    std::set<std::string> getIncludedLayers(const std::vector<client::model::Layer>& layers);
    std::set<std::string> getExcludedLayers(const std::vector<client::model::Layer>& layers);

    // --- local catalog file ---
    // (once) <localDirectory>/<id>.db with the system's separators. Creates the local directory; the id is checked
    // with the catalog-id rule before any file access (std::invalid_argument "requirement failed: ...").
    std::string path();
    // Whether a file exists at `path` (asked anew).
    bool exists();
    // Opens the catalog database at `path`, creating it and its tables when missing (then `deleteOnFailure` is set
    // on create commands). A new object on every call.
    std::shared_ptr<db::CatalogDatabase> getOrCreateCatalogDatabase();
    // (once) The local catalog database: create commands reuse, soft-reset, replace or refuse an existing file;
    // the update command requires the file ("File <path> does not exist.").
    virtual std::shared_ptr<db::CatalogDatabase> catalogDatabase() = 0;
    // Empties the file's data tables (configuration, layers, durable blobs and index definitions stay) and sets
    // both flags.
    void softReset();
    // End of a create: garbage-collects when `gcRequired`; deletes the file (and its side files) when
    // `deleteOnFailure`.
    void cleanupDatabase();
    void undoCreateDatabase();
    bool deleteOnFailure() const;
    bool gcRequired() const;

    // --- source catalog ---
    base::runtime::Runtime& runtime() const { return runtime_; }
    // (once) The runtime's default thread pool.
    base::runtime::ThreadPool& executionContext();
    // (once) The command's settings when given, else the data client's default settings.
    client::Settings theSettings();
    client::facade::DataClientExt& dataClient();
    client::engine::DataEngineExt& dataEngine();
    // (once each) The data client APIs for `zri` with `theSettings`.
    std::shared_ptr<client::facade::QueryApi> queryApi();
    std::shared_ptr<client::engine::ReadEngine> readEngine();
    std::shared_ptr<client::facade::AdminApi> adminApi();
    // (once) The source catalog's configuration, waited for at most `SourceAnswerTimeout`.
    const client::model::CatalogConfiguration& catalogConfiguration();
    // (once) `filters` expanded against the layers of `catalogConfiguration`: the filter of each layer id.
    const Filters& expandedFilters();
    // (once) `localDirectory` + "/artifacts" (no separator conversion, nothing created).
    std::string localArtifactsDirectory();

    // --- console ---
    // Runs `body` with a callback that counts one item on a new progress bar named `name` (total `maximum` when
    // known); when the body returns the bar's total becomes the count reached; the bar is closed in every case and
    // a failure of the body goes on unchanged.
    void withProgressBar(const std::string& name, std::optional<std::int64_t> maximum,
                         const std::function<void(const std::function<void()>& step)>& body);
    void withProgressBar(const utils::AnsiColorString& name, std::optional<std::int64_t> maximum,
                         const std::function<void(const std::function<void()>& step)>& body);
    void withProgressBar(const char* name, std::optional<std::int64_t> maximum,
                         const std::function<void(const std::function<void()>& step)>& body) {
        withProgressBar(std::string(name), maximum, body);
    }

    // Option setters of the command line that every command carries; each returns the command.
    CopyCommand& withClientSettings(client::Settings settings);
    // The quiet console and progress bars (no way back).
    CopyCommand& quiet();
    CopyCommand& withCopySchemaBundles(bool copySchemaBundles);
    CopyCommand& withLocalDirectory(std::string localDirectory);

protected:
    CopyCommand(base::runtime::Runtime& runtime, bool holdsFileFlags);

    // Setters of the pull options, public in the commands that pull.
    // requirement failed: message-count must be greater than zero
    CopyCommand& withMessageCount(std::int32_t messageCount);
    // requirement failed: time-window must be greater than zero
    CopyCommand& withTimeWindow(std::int32_t seconds);
    CopyCommand& withToVersion(std::int64_t toVersion);

    // Computes a member once under the command's lock.
    template <class T, class F>
    const T& once(std::optional<T>& slot, F&& compute) {
        std::lock_guard lock(mutex_);
        if (!slot) slot.emplace(compute());
        return *slot;
    }
    std::recursive_mutex& lock() const { return mutex_; }

    std::optional<client::Settings> settings_;
    std::shared_ptr<utils::OutputConsole> console_;
    std::shared_ptr<utils::ProgressBarFactory> progressBarFactory_;
    bool copySchemaBundles_ = false;
    std::int32_t parallelDownloads_ = DefaultParallelDownloads;
    std::int32_t publishBatchSize_ = DefaultPublishBatchSize;
    std::int64_t publishBatchSizeBytes_ = DefaultPublishBatchSizeBytes;
    bool force_ = false;
    std::int64_t sinceTime_ = 0;
    std::optional<std::int64_t> minimumVersion_;
    bool configurationOnly_ = false;
    std::optional<std::int32_t> messageCount_;
    std::optional<std::int32_t> timeWindow_;
    std::optional<std::int64_t> toVersion_;
    std::optional<std::string> localDirectory_;

    void setDeleteOnFailure();

private:
    base::runtime::Runtime& runtime_;
    const bool holdsFileFlags_;
    mutable std::recursive_mutex mutex_;
    std::optional<std::string> path_;
    std::optional<client::Settings> theSettings_;
    std::shared_ptr<client::facade::QueryApi> queryApi_;
    std::shared_ptr<client::engine::ReadEngine> readEngine_;
    std::shared_ptr<client::facade::AdminApi> adminApi_;
    std::optional<client::model::CatalogConfiguration> catalogConfiguration_;
    std::optional<Filters> expandedFilters_;
    std::atomic<bool> deleteOnFailure_{false};
    std::atomic<bool> gcRequired_{false};
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
