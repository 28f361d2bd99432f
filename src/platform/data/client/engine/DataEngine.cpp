/*
 * Creates the engines that read and write the data of a catalog's layers. DataEngine is the entry
 * point: it checks its arguments, looks up DataEngineExt on first use and wraps the engines it
 * returns in facades. DataEngineExt joins a query or publish API from the data client with
 * per-layer blobstore access, which it passes on as a factory. Both classes are reached through
 * RuntimeExtension, tied to a runtime and registered to be dropped before it terminates.
 */
#include "platform/data/client/engine/DataEngine.h"

#include <stdexcept>

#include "platform/data/client/facade/PublishApi.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "platform/data/client/utils/RuntimeExtension.h"

namespace ostrel::platform::data::client::engine {

// The runtime and the data client are taken by reference and must outlive this object; the
// blobstore is shared, so it stays alive as long as anything here uses it.
DataEngineExt::DataEngineExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& system,
                             facade::DataClientExt& dataClient,
                             std::shared_ptr<const blobstore::BlobstoreClientExt> blobstore)
    : dataClientConfiguration_(std::move(dataClientConfiguration)),
      system_(system),
      clientExecutionContext_(dataClient.clientExecutionContext()),
      dataClient_(dataClient),
      blobstore_(std::move(blobstore)) {}

DataEngineExt& DataEngineExt::get(base::runtime::Runtime& system) {
    // Dropped with the data client's own extensions, before the runtime's pools end.
    return RuntimeExtension<DataEngineExt>::get(
        system, base::runtime::ShutdownTasks::BeforeTerminate, "Drop the data engine", [&system] {
            auto config = DataClientSettingsExt::get(system).dataClientConfiguration();
            return std::make_unique<DataEngineExt>(config, system, facade::DataClientExt::get(system),
                                                   blobstore::BlobstoreClientExt::get(system));
        });
}

std::int64_t DataEngineExt::maxEmbeddedPayloadSizeForStreamLayer() {
    // The setting is read on the first call and kept. call_once also makes the stored value
    // visible to other threads, so the return needs no lock. If getBytes throws, the flag stays
    // unset and the next call tries again.
    std::call_once(maxEmbeddedOnce_, [this] {
        maxEmbedded_ = static_cast<std::int64_t>(dataClientConfiguration_.getBytes("stream.max-embedded-data-size"));
    });
    return maxEmbedded_;
}

std::shared_ptr<ReadEngine> DataEngineExt::readEngine(const zri::ZRI& catalog, const Settings& settings) {
    auto queryApi = dataClient_.queryApi(catalog, settings);
    // The factory captures its own shared_ptr instead of `this`, so it keeps the blobstore alive
    // wherever it is stored. Reading needs no catalog configuration here: the factory ignores that
    // argument, and std::nullopt is passed below.
    auto blob = blobstore_;
    VolumeFactory<blobstore::ReadBlobstore> factory =
        [blob](const zri::ZRI& zri, const client::model::Layer& layer, const Settings& s,
               const std::optional<client::model::CatalogConfiguration>&) {
            return blob->readBlobstore(zri, layer, s);
        };
    auto volumes = blobstoreApis<blobstore::ReadBlobstore>(catalog, settings, std::nullopt, factory);
    return std::make_shared<ReadEngineImpl>(std::move(queryApi), std::move(volumes), *this, settings);
}

std::shared_ptr<WriteEngine> DataEngineExt::writeEngine(const zri::ZRI& catalog,
                                                        std::shared_ptr<BlobIdGenerator> blobIdGenerator,
                                                        const Settings& settings) {
    auto publishApi = dataClient_.publishApi(catalog, settings);
    std::optional<client::model::CatalogConfiguration> configuration;
    // A PublishApiImpl already has the catalog configuration, so it is taken from there; another
    // implementation fails the cast and the configuration is fetched instead. Unlike in
    // readEngine, it is handed on to the blobstore through the factory.
    if (auto impl = std::dynamic_pointer_cast<facade::PublishApiImpl>(publishApi)) {
        configuration = impl->configuration();
    } else {
        configuration = dataClient_.fetchCatalogConfiguration(catalog, settings);
    }
    auto blob = blobstore_;
    VolumeFactory<blobstore::WriteBlobstore> factory =
        [blob](const zri::ZRI& zri, const client::model::Layer& layer, const Settings& s,
               const std::optional<client::model::CatalogConfiguration>& config) {
            return blob->writeBlobstore(zri, layer, s, config);
        };
    auto volumes = blobstoreApis<blobstore::WriteBlobstore>(catalog, settings, configuration, factory);
    return std::make_shared<WriteEngineImpl>(catalog, publishApi, publishApi, std::move(volumes),
                                             std::move(blobIdGenerator), *this, settings);
}

DataEngine& DataEngine::get(base::runtime::Runtime& system) {
    return RuntimeExtension<DataEngine>::get(system, base::runtime::ShutdownTasks::BeforeTerminate,
                                             "Drop the data engine entry",
                                             [&system] { return std::make_unique<DataEngine>(system); });
}

DataEngineExt& DataEngine::ext() {
    std::lock_guard lock(mutex_);
    // Looked up here and not in the constructor, so a DataEngine can exist before the data client
    // and blobstore are needed. Only the address is kept; the mutex stops two threads from setting
    // it at once.
    if (!ext_) ext_ = &DataEngineExt::get(system_);
    return *ext_;
}

namespace {
void require(bool condition, const char* message) {
    if (!condition) throw std::invalid_argument(std::string("requirement failed: ") + message);
}
}  // namespace

ReadEngineFacade DataEngine::readEngine(const std::optional<zri::ZRI>& catalog,
                                        const std::optional<Settings>& settings) {
    // Both checks must come before the optionals are dereferenced below. The catalog is tested
    // first, so its message appears when both are missing.
    require(catalog.has_value(), "zri cannot be null");
    require(settings.has_value(), "settings cannot be null");
    return ReadEngineFacade(ext().readEngine(*catalog, *settings), *settings);
}

WriteEngineFacade DataEngine::writeEngine(const std::optional<zri::ZRI>& catalog,
                                          const std::optional<Settings>& settings) {
    require(catalog.has_value(), "zri cannot be null");
    require(settings.has_value(), "settings cannot be null");
    // Each call makes a new id generator, so engines created here do not share one.
    return WriteEngineFacade(ext().writeEngine(*catalog, std::make_shared<UUIDBlobIdGenerator>(), *settings));
}

}  // namespace ostrel::platform::data::client::engine
