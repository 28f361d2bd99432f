#include "platform/data/local/dataservice/db/config/ConfigApi.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "base/text/Text.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/module/BlobByIdModule.h"
#include "platform/data/local/dataservice/db/module/BlobByKeyModule.h"
#include "platform/data/local/dataservice/db/module/BlobModule.h"
#include "platform/data/local/dataservice/db/module/ConfigModule.h"
#include "platform/data/local/dataservice/db/module/IndexModule.h"
#include "platform/data/local/dataservice/db/module/MetadataModule.h"
#include "platform/data/local/dataservice/db/module/StreamModule.h"

namespace ostrel::platform::data::local::dataservice::db::config {

using common::db::Action;
using common::db::Connection;
using common::db::Value;
using model::Config;
using module::ConfigModule;

namespace {

bool hasInfo(Connection& connection) {
    bool exists = false;
    connection.query("SELECT EXISTS (SELECT 1 FROM \"CONFIG_INFO\")", {},
                     [&](SQLite::Statement& row) { exists = row.getColumn(0).getInt() != 0; });
    return exists;
}

std::optional<std::string> storedType(Connection& connection, const std::string& layerId) {
    std::optional<std::string> type;
    connection.query("SELECT \"LAYER_TYPE\" FROM \"CONFIG_LAYERS\" WHERE \"ID\" = ?", {layerId},
                     [&](SQLite::Statement& row) { type = row.getColumn(0).getString(); });
    return type;
}

std::string layerNotFound(const std::string& layerId) {
    return "Layer not found: [" + layerId + "]";
}

const std::string insertInfo = "INSERT INTO \"CONFIG_INFO\" (" + ConfigModule::infoColumns() + ") VALUES (?, ?, ?, ?)";

std::string layerStatement(const std::string& verb) {
    return verb + " INTO \"CONFIG_LAYERS\" (" + ConfigModule::layerColumns() +
           ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

}  // namespace

bool ConfigApi::isInitialized() {
    return database_.run<bool>([](Connection& connection) { return hasInfo(connection); });
}

void ConfigApi::initializeConfiguration(const Config::CatalogInfo& info, const std::vector<Config::Layer>& layers) {
    // Values are made before the transaction, so that a value the columns cannot keep writes nothing.
    ConfigModule module(database_);
    const auto infoValues = module.infoValues(info);
    std::vector<std::vector<Value>> layerValues;
    for (const auto& layer : layers) layerValues.push_back(module.layerValues(layer));
    static const std::string insertLayer = layerStatement("INSERT");
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        if (hasInfo(connection)) throw std::invalid_argument("Catalog is already initialized");
        connection.execute(insertInfo, infoValues);
        for (const auto& values : layerValues) connection.execute(insertLayer, values);
    }));
}

std::pair<Config::CatalogInfo, std::vector<Config::Layer>> ConfigApi::getConfiguration() {
    ConfigModule module(database_);
    using Result = std::pair<Config::CatalogInfo, std::vector<Config::Layer>>;
    return database_.run<Result>([&](Connection& connection) {
        std::vector<Config::CatalogInfo> infos;
        connection.query("SELECT " + ConfigModule::infoColumns() + " FROM \"CONFIG_INFO\"", {},
                         [&](SQLite::Statement& row) { infos.push_back(module.readInfo(row)); });
        if (infos.empty()) throw std::invalid_argument("Catalog is not initialized");
        if (infos.size() > 1) throw std::invalid_argument("Multiple catalog info! The database is invalid.");
        std::vector<Config::Layer> layers;
        // Rowid order: the order in which the layers were last written.
        connection.query("SELECT " + ConfigModule::layerColumns() + " FROM \"CONFIG_LAYERS\" ORDER BY rowid", {},
                         [&](SQLite::Statement& row) { layers.push_back(module.readLayer(row)); });
        return Result{std::move(infos.front()), std::move(layers)};
    });
}

Config::Layer ConfigApi::getLayer(const std::string& layerId) {
    ConfigModule module(database_);
    auto layer = database_.run<std::optional<Config::Layer>>([&](Connection& connection) {
        std::optional<Config::Layer> found;
        connection.query("SELECT " + ConfigModule::layerColumns() + " FROM \"CONFIG_LAYERS\" WHERE \"ID\" = ?",
                         {layerId}, [&](SQLite::Statement& row) { found.emplace(module.readLayer(row)); });
        return found;
    });
    if (!layer) throw common::NoSuchElementException(layerNotFound(layerId));
    return std::move(*layer);
}

Config::LayerType ConfigApi::getLayerType(const std::string& layerId) {
    auto type = database_.run<std::optional<std::string>>(
        [&](Connection& connection) { return storedType(connection, layerId); });
    return layerType(type, layerId);
}

std::optional<std::string> ConfigApi::storedLayerType(Connection& connection, const std::string& layerId) {
    return storedType(connection, layerId);
}

std::optional<std::pair<std::string, std::optional<std::string>>> ConfigApi::storedContent(
    Connection& connection, const std::string& layerId) {
    std::optional<std::pair<std::string, std::optional<std::string>>> content;
    connection.query("SELECT \"CONTENT_TYPE\", \"CONTENT_ENCODING\" FROM \"CONFIG_LAYERS\" WHERE \"ID\" = ?",
                     {layerId}, [&](SQLite::Statement& row) {
                         std::optional<std::string> encoding;
                         if (!row.getColumn(1).isNull()) encoding = row.getColumn(1).getString();
                         content.emplace(row.getColumn(0).getString(), std::move(encoding));
                     });
    return content;
}

void ConfigApi::layerMissing(const std::string& layerId) {
    throw common::NoSuchElementException(layerNotFound(layerId));
}

void ConfigApi::refuseGoneLayer(Connection& connection, const std::vector<std::string>& layerIds,
                                const std::exception& failure) {
    const auto* refused = dynamic_cast<const SQLite::Exception*>(&failure);
    if (refused == nullptr || refused->getExtendedErrorCode() != SQLITE_CONSTRAINT_FOREIGNKEY) return;
    for (const auto& layerId : layerIds) {
        if (!storedType(connection, layerId)) layerMissing(layerId);
    }
}

Config::LayerType ConfigApi::layerType(const std::optional<std::string>& storedType, const std::string& layerId) {
    if (!storedType) throw common::NoSuchElementException(layerNotFound(layerId));
    return database_.layerTypeMapper().fromText(*storedType);
}

void ConfigApi::updateConfiguration(const Config::CatalogInfo& info, const std::vector<Config::Layer>& layers) {
    ConfigModule module(database_);
    const auto infoValues = module.infoValues(info);
    std::vector<std::vector<Value>> layerValues;
    std::unordered_set<std::string> ids;
    for (const auto& layer : layers) {
        layerValues.push_back(module.layerValues(layer));
        ids.insert(layer.id());
    }
    static const std::string replaceLayer = layerStatement("INSERT OR REPLACE");
    const auto& types = database_.layerTypeMapper();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        // 1. No stored layer may be missing; named in the order they were last written.
        std::vector<std::string> missing;
        connection.query("SELECT \"ID\" FROM \"CONFIG_LAYERS\" ORDER BY rowid", {}, [&](SQLite::Statement& row) {
            std::string id = row.getColumn(0).getString();
            if (ids.count(id) == 0) missing.push_back(std::move(id));
        });
        if (!missing.empty()) {
            throw std::invalid_argument("It is not allowed to remove layers. Missing item(s) in new configuration: " +
                                        base::text::join(missing, ","));
        }
        // 2. The catalog information, replaced whole.
        if (!hasInfo(connection)) {
            throw std::invalid_argument(
                "Catalog database is not initialized. This database is invalid and should be deleted.");
        }
        connection.execute("DELETE FROM \"CONFIG_INFO\"");
        connection.execute(insertInfo, infoValues);
        // 3. The layers in list order; a layer keeps its type.
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const auto& layer = layers[i];
            if (auto type = storedType(connection, layer.id()); type && *type != types.toText(layer.layerType())) {
                throw std::invalid_argument("Cannot change layerType of layer: " + layer.id());
            }
            connection.execute(replaceLayer, layerValues[i]);
        }
    }));
}

void ConfigApi::deleteLayer(const std::string& layerId) {
    const module::MetadataModule metadata(database_);
    const module::BlobModule blob(database_);
    const module::StreamModule stream(database_);
    const module::IndexModule index(database_);
    const module::BlobByIdModule blobById(database_);
    const module::BlobByKeyModule blobByKey(database_);
    const auto& types = database_.layerTypeMapper();
    // The parts of an objectstore layer outlive its row until they are collected (a layer keeps its type).
    const auto objectstore = database_.run<bool>([&](Connection& connection) {
        const auto stored = storedType(connection, layerId);
        return stored && types.fromText(*stored) == Config::LayerType::Objectstore;
    });
    std::optional<common::db::UncheckedForeignKeys> partsOutliveTheLayer;
    if (objectstore) partsOutliveTheLayer.emplace();
    database_.write<void>(common::db::transactionally<void>([&](Connection& connection) {
        const auto stored = storedType(connection, layerId);
        if (!stored) throw common::NoSuchElementException(layerNotFound(layerId));
        // One transaction deletes every row of the layer.
        blob::RetiredRows::forLargeDeletion(connection, true);
        std::vector<Action<void>> steps;
        switch (types.fromText(*stored)) {
            case Config::LayerType::Versioned:
                steps = {metadata.deleteVersionedMetadata(layerId), blob.deleteDurableVolume(layerId)};
                break;
            case Config::LayerType::Volatile:
                steps = {metadata.deleteVolatileMetadata(layerId), blob.deleteVolatileVolume(layerId)};
                break;
            case Config::LayerType::Stream:
                steps = {stream.deleteStreamVolume(layerId), blob.deleteDurableVolume(layerId)};
                break;
            case Config::LayerType::Index:
                steps = {index.deleteIndexVolume(layerId), blob.deleteDurableVolume(layerId)};
                break;
            case Config::LayerType::Objectstore:
                // The objects first: the parts' step forgets the records of unnamed blobs that their deletion left.
                steps = {blobByKey.deleteObjectMetadata(layerId), blobById.deleteDurableVolumePart(layerId)};
                break;
        }
        for (const auto& step : steps) step(connection);
        connection.execute("DELETE FROM \"CONFIG_LAYERS\" WHERE \"ID\" = ?", {layerId});
    }));
}

}  // namespace ostrel::platform::data::local::dataservice::db::config
