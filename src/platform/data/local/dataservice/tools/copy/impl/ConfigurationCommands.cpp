/*
 * Copies the source catalog's description, layers and index definitions into the local catalog
 * file. The client model is first translated in memory by the free functions and
 * `toInternalConfiguration`, and `storeConfiguration` then brings the file in line with the
 * result. A create run calls it without a previous record, while an update run first decides from
 * version, source partition and subsets fingerprint whether a store is needed. The `configuration`
 * section is both the input of that decision and the last thing a store writes, so it describes a
 * store that ran to its end.
 */
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"

#include <stdexcept>

#include "base/json/JsonRecords.h"
#include "base/text/EnumText.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/FacadeServices.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/SchemaBundlesDownloader.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace {

namespace cm = client::model;
using db::model::Config;
using utils::AnsiColorString;

// An empty set becomes an absent value, not an empty list. Otherwise the list is sorted and free
// of duplicates because it comes from a set: "b" and "a" give ["a", "b"].
std::optional<std::vector<std::string>> listWhenAny(const std::set<std::string>& values) {
    if (values.empty()) return std::nullopt;
    return std::vector<std::string>(values.begin(), values.end());
}

// The empty result is what marks a layer type as unsupported. `isLayerTypeSupported` asks this
// same function, so a type added here is at once also kept by `toInternalConfiguration`.
std::optional<Config::LayerType> localLayerType(const cm::LayerType& type) {
    if (type.isVersioned()) return Config::LayerType::Versioned;
    if (type.isVolatile()) return Config::LayerType::Volatile;
    if (type.isStream()) return Config::LayerType::Stream;
    if (type.isIndex()) return Config::LayerType::Index;
    if (type.isObjectstore()) return Config::LayerType::Objectstore;
    return std::nullopt;
}

// Expects a layer that has passed `isLayerTypeSupported`; optional source fields that are absent
// stay absent in the local layer.
Config::Layer toLocalLayer(const cm::Layer& layer) {
    Config::LayerFields fields;
    fields.id = layer.id;
    fields.name = layer.name;
    fields.summary = layer.summary;
    fields.description = layer.description;
    // Coverage that is present but names no admin areas ends up like missing coverage.
    if (layer.coverage) fields.coverage = listWhenAny(layer.coverage->adminAreas);
    if (layer.schema) fields.schema = layer.schema->zri;
    fields.contentType = layer.contentType;
    if (layer.contentEncoding) fields.contentEncoding = std::string(base::text::enumName(*layer.contentEncoding));
    // Tile levels exist only for tile partitioning, so `std::get` is reached only under the
    // matching scheme. Without partitioning both fields keep their initial state.
    switch (layer.partitioning.scheme()) {
        case cm::PartitioningScheme::Generic:
            fields.partitioning = Config::Partitioning::Generic;
            break;
        case cm::PartitioningScheme::OstrelTile:
            fields.partitioning = Config::Partitioning::OstrelTile;
            fields.levels = std::get<cm::OstrelTilePartitioning>(layer.partitioning.value()).tileLevels;
            break;
        case cm::PartitioningScheme::NoPartitioning:
            break;
    }
    // The dereference relies on the caller's support check, since an empty optional here would be
    // undefined behaviour.
    fields.layerType = *localLayerType(layer.layerType);
    if (layer.digest) fields.digest = layer.digest->name;
    if (layer.crc) fields.crc = layer.crc->name;
    fields.tags = listWhenAny(layer.tags);
    fields.billingTags = listWhenAny(layer.billingTags);
    fields.ttl = StoreConfigHelper::layerTtl(layer.layerType);
    return Config::Layer(std::move(fields));
}

// Definitions are keyed by name, so if a name occurs twice the later one wins.
db::index::IndexApi::Definitions toLocalDefinitions(const cm::IndexLayerType& type) {
    db::index::IndexApi::Definitions definitions;
    for (const auto& definition : type.indexDefinitions) {
        std::optional<std::int32_t> duration;
        if (definition.duration) duration = static_cast<std::int32_t>(*definition.duration);
        definitions.insert_or_assign(definition.name, db::index::IndexApi::IndexType::apply(
                                                          std::string(base::text::enumText(definition.indexType)),
                                                          duration, definition.zoomLevel));
    }
    return definitions;
}

}  // namespace

// Layers of unsupported types are dropped without a message, and so are missing from the layer
// list that later decides which stored layers get deleted.
StoreConfigHelper::InternalConfiguration StoreConfigHelper::toInternalConfiguration(
    const cm::CatalogConfiguration& configuration) {
    Config::CatalogInfo info{configuration.name, configuration.summary, configuration.description,
                             listWhenAny(configuration.tags)};
    std::vector<Config::Layer> layers;
    IndexDefinitions indexDefinitions;
    for (const auto& layer : configuration.layers) {
        if (!isLayerTypeSupported(layer.layerType)) continue;
        layers.push_back(toLocalLayer(layer));
        // An index layer that defines no indexes still gets an entry, with an empty map.
        if (layer.layerType.isIndex()) indexDefinitions[layer.id] = toLocalDefinitions(layer.layerType.asIndex());
    }
    return {std::move(info), std::move(layers), std::move(indexDefinitions)};
}

std::optional<std::int64_t> StoreConfigHelper::layerTtl(const cm::LayerType& layerType) {
    if (layerType.isVolatile()) return layerType.asVolatile().ttl;
    if (layerType.isStream()) return layerType.asStream().ttl;
    if (layerType.isIndex()) return db::index::IndexApi::indexLayerTtlToMilliseconds(layerType.asIndex().ttl.text());
    return std::nullopt;
}

bool StoreConfigHelper::isLayerTypeSupported(const cm::LayerType& layerType) {
    return localLayerType(layerType).has_value();
}

// The first call blocks on the source and keeps the answer; a failed call keeps nothing, so the
// next one asks again. The returned reference points into this helper and must not outlive it.
const std::string& StoreConfigHelper::subsetsFingerprint() {
    if (!subsetsFingerprint_) {
        auto& services = context_.dataClient().services();
        const auto answer =
            services.configService
                ->getSubsetsFingerprint(context_.zri(), services.handlerSettings(context_.theSettings()))
                .get(CopyCommand::SourceAnswerTimeout);
        subsetsFingerprint_ = answer.fingerprint;
    }
    return *subsetsFingerprint_;
}

// On an initialized file the order is: find removed layers, check index definitions, delete,
// update, then define new indexes. Everything that can be refused is looked at before the first
// write.
void StoreConfigHelper::storeConfiguration(const std::optional<CopyConfigurationConfig>& previous) {
    const auto& source = context_.catalogConfiguration();
    auto [info, layers, indexDefinitions] = toInternalConfiguration(source);
    auto& database = *context_.catalogDatabase();
    db::config::ConfigApi config(database);
    db::index::IndexApi indexes(database);
    if (config.isInitialized()) {
        std::set<std::string> newIds;
        for (const auto& layer : layers) newIds.insert(layer.id());
        std::vector<std::string> removed;
        for (const auto& stored : config.getConfiguration().second) {
            if (!newIds.contains(stored.id())) removed.push_back(stored.id());
        }
        // This snapshot, taken before any change, serves both the check below and the later choice
        // of layers that still need definitions.
        const auto storedDefinitions = indexes.getIndexDefinitions();
        for (const auto& [layerId, definitions] : indexDefinitions) {
            const auto stored = storedDefinitions.find(layerId);
            // Only a real change is refused: stored {a: int} against {a: string} throws, while
            // equal definitions pass and an empty stored map counts as not yet defined.
            if (stored != storedDefinitions.end() && !stored->second.empty() && stored->second != definitions) {
                throw std::invalid_argument("requirement failed: Indexes update is not supported");
            }
        }
        for (const auto& layerId : removed) config.deleteLayer(layerId);
        config.updateConfiguration(info, layers);
        for (const auto& [layerId, definitions] : indexDefinitions) {
            const auto stored = storedDefinitions.find(layerId);
            if (stored == storedDefinitions.end() || stored->second.empty()) {
                indexes.setIndexDefinitions(layerId, definitions);
            }
        }
    } else {
        config.initializeConfiguration(info, layers);
        for (const auto& [layerId, definitions] : indexDefinitions) indexes.setIndexDefinitions(layerId, definitions);
    }
    // The set only grows. A previous {"A"} with current "A" stays at one entry and is silent; with
    // current "B" it becomes {"A", "B"}, and every later store that is handed this record warns
    // again.
    auto fingerprints = previous ? previous->subsetsFingerprints : std::set<std::string>{};
    fingerprints.insert(subsetsFingerprint());
    if (fingerprints.size() >= 2) {
        auto& console = context_.console();
        console.warn("This copy of [" + context_.zri().toString() +
                     "] was created and updated with different subset restrictions.");
        console.warn("Versioned and volatile layers with OSTREL tile partitioning may be inconsistent.");
        console.warn("It is recommended to reinitialize the local copy.");
    }
    // If a step above throws, the old record remains, so the next update run compares against the
    // old version and fingerprints and tries again.
    writeSection(database, CopyConfigurationConfig{source.version, std::move(fingerprints)});
}

void ConfigurationInit::execute() {
    StoreConfigHelper(command_).storeConfiguration(std::nullopt);
    if (command_.copySchemaBundles()) downloadSchemaBundles(command_);
}

void ConfigurationPull::execute() {
    auto& database = *command_.catalogDatabase();
    const auto stored = readSection<CopyConfigurationConfig>(database);
    if (!stored) throw std::invalid_argument("Database " + command_.path() + " is not initialized.");
    const auto& source = command_.catalogConfiguration();
    StoreConfigHelper helper(command_);
    // Any difference counts, not only a newer source: stored 7 and actual 5 also leads to a store.
    if (source.version != stored->configurationVersion) {
        command_.console().info(command_.id() +
                                ": catalog configuration needs updating. Configuration version: stored [" +
                                std::to_string(stored->configurationVersion) + "], " +
                                AnsiColorString("actual [" + std::to_string(source.version) + "]").bold().toString());
        helper.storeConfiguration(stored);
    } else if (command_.zri().partition() == "local") {
        helper.storeConfiguration(stored);
    } else if (stored->subsetsFingerprints.contains(helper.subsetsFingerprint())) {
        // Any fingerprint seen earlier is enough, not just the latest: with {"A", "B"} recorded
        // and "A" at the source nothing is written, and the subset warning is not repeated.
        command_.console().info(AnsiColorString("Catalog configuration is up to date").green());
    } else {
        // Same version but a new fingerprint. The helper already holds the answer from the
        // comparison, so the store does not ask the source a second time.
        helper.storeConfiguration(stored);
    }
    // Runs even when the configuration was up to date.
    if (command_.copySchemaBundles()) downloadSchemaBundles(command_);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
