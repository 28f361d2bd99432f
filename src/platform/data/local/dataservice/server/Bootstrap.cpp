#include "platform/data/local/dataservice/server/Bootstrap.h"

#include <atomic>
#include <chrono>

#include "base/log/Log.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/common/server/utils/Jobs.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"

namespace ostrel::platform::data::local::dataservice::server {

namespace {

// Blobs that nothing has named for the retention, and the pieces and object parts of writers that ended before
// they named or completed them (of unknown writers, once unused for the upload expiry), in each catalog's own
// transaction; with `watch`, each catalog then looks now and then for what other processes leave.
void collectUnnamedBlobs(db::CatalogMount& catalogs, std::chrono::milliseconds retention,
                         std::chrono::milliseconds uploadExpiry, bool watch) {
    for (const auto& id : catalogs.keys()) {
        try {
            if (auto database = catalogs.get(id)) {
                const auto deleted =
                    db::maintenance::MaintenanceApi(*database).collectUnnamedBlobs(retention, uploadExpiry);
                if (watch) database->retired().watchOthers();
                if (deleted > 0)
                    base::log::getLogger("Bootstrap")
                        ->info("Collected {} unnamed blobs and cut-off uploads of {}", deleted, id);
            }
        } catch (const std::exception& e) {
            base::log::getLogger("Bootstrap")->warn("Could not collect the unnamed blobs of {}: {}", id, e.what());
        }
    }
}

}  // namespace

std::shared_ptr<db::CatalogMount> Bootstrap::catalogStoreOf(const LocalDataServiceConfig& config) {
    std::vector<std::shared_ptr<db::CatalogMount>> mounts;
    for (const auto& folder : config.catalogResourceFolders) {
        mounts.push_back(std::make_shared<db::ResourceFolderDsMount>(folder));
    }
    std::shared_ptr<db::CatalogMount> local;
    if (config.memoryMode) {
        local = std::make_shared<db::MemoryDsMount>();
    } else {
        auto folder =
            std::make_shared<db::FolderDsMount>(config.localDirectory, common::db::engine::DatabaseSettings{},
                                                config.followFolderNotices ? base::watch::FolderWatchMode::Notices
                                                                           : base::watch::FolderWatchMode::ChangeTime);
        collectUnnamedBlobs(*folder, config.unnamedBlobRetention, config.uploadExpiry, config.collectOthersLeft);
        db::blob::RunWriters::sweepGoneWriters(config.localDirectory);
        local = std::move(folder);
    }
    if (mounts.empty()) return local;
    mounts.push_back(local);
    return std::make_shared<db::CatalogMultiMount>(std::move(mounts), std::move(local));
}

// The build and its outcome; the first caller of `run` runs it, the others return at once.
struct PendingCatalogMount::Once {
    explicit Once(Build b) : build(std::move(b)) {}

    void run() {
        if (claimed.exchange(true)) return;
        try {
            made.set_value(build());
        } catch (...) {
            made.set_exception(std::current_exception());
        }
        build = nullptr;
    }

    Build build;
    std::promise<std::shared_ptr<db::CatalogMount>> made;
    std::atomic<bool> claimed{false};
};

PendingCatalogMount::PendingCatalogMount(Build build)
    : once_(std::make_shared<Once>(std::move(build))), build_(once_->made.get_future().share()), store_(mutex_, [this] {
          once_->run();
          try {
              return build_.get();
          } catch (const std::exception& failure) {
              std::throw_with_nested(
                  CatalogStoreException(std::string("The catalog store could not be built: ") + failure.what()));
          }
      }) {
    // On a worker started with the run rather than on a new thread, whose first turn on a busy machine may come
    // after a whole time slice. A pool that is shut down leaves the build to the first use.
    try {
        common::server::utils::backgroundExecutor().execute([once = once_] { once->run(); });
    } catch (const std::runtime_error&) {
        // left to the first use
    }
}

PendingCatalogMount::~PendingCatalogMount() {
    once_->run();
    build_.wait();
}

const std::shared_ptr<db::CatalogMount>& PendingCatalogMount::store() {
    return store_.get();
}

std::shared_ptr<db::CatalogMount> PendingCatalogMount::built() {
    if (build_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    try {
        return build_.get();
    } catch (...) {
        return nullptr;
    }
}

std::shared_ptr<common::server::utils::Dispatch> ApiScope::dispatch() const {
    if (config && config->forwardRemoteRequests && apiAccess) {
        return std::make_shared<common::server::utils::ForwardingDispatch>(apiAccess);
    }
    return std::make_shared<common::server::utils::DisabledDispatch>();
}

Bootstrap::Bootstrap(LocalDataServiceConfig config, std::vector<LocalApi> apis, StoreBuilder storeBuilder)
    : config_(std::make_shared<const LocalDataServiceConfig>(std::move(config))),
      apis_(std::move(apis)),
      storeBuilder_(storeBuilder ? std::move(storeBuilder) : StoreBuilder(&Bootstrap::catalogStoreOf)) {}

void Bootstrap::init(common::server::WebAppContext& context) {
    // Opening every catalog file may take long: the server answers meanwhile, and only the first use of the store
    // waits for it.
    catalogs_ =
        std::make_shared<PendingCatalogMount>([builder = storeBuilder_, config = config_] { return builder(*config); });
    apiAccess_ = apiAccessFor(*config_);
    for (const auto& api : apis_) mount(context, api);
}

void Bootstrap::eachBuiltCatalog(const std::function<void(db::CatalogDatabase&)>& work) noexcept {
    if (!catalogs_) return;
    try {
        const auto store = static_cast<PendingCatalogMount&>(*catalogs_).built();
        if (!store) return;
        for (const auto& id : store->keys()) {
            if (const auto catalog = store->get(id)) work(*catalog);
        }
    } catch (const std::exception& e) {
        base::log::getLogger("Bootstrap")->debug("The catalogs could not be listed at the stop: {}", e.what());
    }
}

void Bootstrap::stopping() noexcept {
    eachBuiltCatalog([](db::CatalogDatabase& catalog) { catalog.db().endFilesWaits(); });
}

void Bootstrap::finishOwnCollections() noexcept {
    eachBuiltCatalog([](db::CatalogDatabase& catalog) { catalog.retired().finishOwn(); });
}

void Bootstrap::awaitCatalogs() noexcept {
    if (!catalogs_) return;
    try {
        static_cast<PendingCatalogMount&>(*catalogs_).store();
    } catch (const std::exception& e) {
        base::log::getLogger("Bootstrap")->debug("The catalog store was not built: {}", e.what());
    }
}

void Bootstrap::mount(common::server::WebAppContext& context, const LocalApi& api) {
    common::server::require(catalogs_ != nullptr, "APIs are mounted once the catalogs are");
    context.mount(api.contextPath, api.handler(ApiScope{config_, catalogs_, context.hostPolicy(), apiAccess_}));
}

}  // namespace ostrel::platform::data::local::dataservice::server
