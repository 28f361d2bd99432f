#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/config/Config.h"
#include "base/runtime/Runtime.h"
#include "platform/data/client/blobstore/BlobstoreClientExt.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/client/engine/ReadEngineFacade.h"
#include "platform/data/client/engine/WriteEngine.h"
#include "platform/data/client/engine/WriteEngineFacade.h"
#include "platform/data/client/engine/model/BlobIdGenerator.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/settings/Settings.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::engine {

// The data engine of one runtime: builds read and write engines bound to one catalog. Engines are not cached: each
// call reads the catalog configuration (blocking; the data client's cache usually answers) and builds the volume of
// every layer at once.
class DataEngineExt {
public:
    // The volume of one layer: catalog, layer, settings, the configuration when known.
    template <class Volume>
    using VolumeFactory =
        std::function<std::shared_ptr<Volume>(const zri::ZRI&, const client::model::Layer&, const Settings&,
                                              const std::optional<client::model::CatalogConfiguration>&)>;

    // `dataClientConfiguration`: the section "ostrel.platform.data-client"; the data client and the blob client
    // extension are those of `system` unless given.
    DataEngineExt(base::config::Config dataClientConfiguration, base::runtime::Runtime& system,
                  facade::DataClientExt& dataClient, std::shared_ptr<const blobstore::BlobstoreClientExt> blobstore);
    DataEngineExt(const DataEngineExt&) = delete;
    DataEngineExt& operator=(const DataEngineExt&) = delete;

    // The runtime's only instance, made on the first request (safe from several threads at once).
    static DataEngineExt& get(base::runtime::Runtime& system);

    std::shared_ptr<ReadEngine> readEngine(const zri::ZRI& catalog, const Settings& settings);
    std::shared_ptr<WriteEngine> writeEngine(const zri::ZRI& catalog, std::shared_ptr<BlobIdGenerator> blobIdGenerator,
                                             const Settings& settings);

    // The volume of every layer of the catalog, in the configuration's order, keyed by layer id.
    template <class Volume>
    std::map<std::string, std::shared_ptr<Volume>> blobstoreApis(
        const zri::ZRI& catalog, const Settings& settings,
        const std::optional<client::model::CatalogConfiguration>& configuration, const VolumeFactory<Volume>& factory);

    // "stream.max-embedded-data-size" in bytes ("1024 kB" = 1,024,000), read on first use and kept.
    std::int64_t maxEmbeddedPayloadSizeForStreamLayer();

    const base::config::Config& dataClientConfiguration() const { return dataClientConfiguration_; }
    base::runtime::Runtime& system() const { return system_; }
    const ClientExecutionContext& clientExecutionContext() const { return clientExecutionContext_; }
    facade::DataClientExt& dataClient() const { return dataClient_; }
    const std::shared_ptr<const blobstore::BlobstoreClientExt>& blobstore() const { return blobstore_; }

private:
    base::config::Config dataClientConfiguration_;
    base::runtime::Runtime& system_;
    ClientExecutionContext clientExecutionContext_;
    facade::DataClientExt& dataClient_;
    std::shared_ptr<const blobstore::BlobstoreClientExt> blobstore_;
    std::once_flag maxEmbeddedOnce_;
    std::int64_t maxEmbedded_ = 0;
};

// The command-facing entry of one runtime: engines wrapped in their facades.
class DataEngine {
public:
    explicit DataEngine(base::runtime::Runtime& system) : system_(system) {}
    // As above, over a given engine extension (tests).
    DataEngine(base::runtime::Runtime& system, DataEngineExt& ext) : system_(system), ext_(&ext) {}

    // The runtime's only instance.
    static DataEngine& get(base::runtime::Runtime& system);

    // An absent catalog fails with std::invalid_argument "requirement failed: zri cannot be null", then absent
    // settings with "requirement failed: settings cannot be null".
    ReadEngineFacade readEngine(const std::optional<zri::ZRI>& catalog, const std::optional<Settings>& settings);
    // The write engine makes its data handles with a new UUIDBlobIdGenerator.
    WriteEngineFacade writeEngine(const std::optional<zri::ZRI>& catalog, const std::optional<Settings>& settings);

private:
    DataEngineExt& ext();

    base::runtime::Runtime& system_;
    std::mutex mutex_;
    DataEngineExt* ext_ = nullptr;
};

template <class Volume>
std::map<std::string, std::shared_ptr<Volume>> DataEngineExt::blobstoreApis(
    const zri::ZRI& catalog, const Settings& settings,
    const std::optional<client::model::CatalogConfiguration>& configuration, const VolumeFactory<Volume>& factory) {
    const auto fetched = dataClient_.fetchCatalogConfiguration(catalog, settings);
    std::map<std::string, std::shared_ptr<Volume>> volumes;
    for (const auto& layer : fetched.layers)
        volumes.emplace(layer.id, factory(catalog, layer, settings, configuration));
    return volumes;
}

}  // namespace ostrel::platform::data::client::engine
