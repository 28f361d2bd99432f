/*
 * Converts the catalog's configuration between SQL rows and model records, and checks a layer's
 * type before work on it goes on. Column lists, readers and value builders are tied by position
 * alone: a row has to be selected in the order of the list, and the values to bind come out in
 * that same order. Typed columns pass through the mappers of the catalog database, with SQL NULL
 * standing for an absent optional. The layer-type steps are closures that query once they are run
 * on a connection, and the checking step wraps the plain lookup.
 */
#include "platform/data/local/dataservice/db/module/ConfigModule.h"

#include <optional>
#include <stdexcept>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::module {

using common::db::Connection;
using common::db::Value;
using model::Config;

namespace {

// NULL becomes an absent value, while a stored empty string comes back present and empty, so the
// two stay apart.
std::optional<std::string> optionalText(SQLite::Statement& row, int column) {
    auto value = row.getColumn(column);
    if (value.isNull()) return std::nullopt;
    return value.getString();
}

// The mapper runs on non-NULL text only, so a NULL TAGS column gives nullopt and not an empty
// list.
template <class T>
std::optional<T> mapped(SQLite::Statement& row, int column, const common::db::ColumnMapper<T>& mapper) {
    auto text = optionalText(row, column);
    if (!text) return std::nullopt;
    return mapper.fromText(*text);
}

// Inverse of mapped: an absent value binds as NULL. A column must be written and read with the
// same mapper, or its text will not convert back.
template <class T>
Value stored(const std::optional<T>& value, const common::db::ColumnMapper<T>& mapper) {
    if (!value) return nullptr;
    return mapper.toText(*value);
}

}  // namespace

const std::string& ConfigModule::infoColumns() {
    static const std::string columns = "\"NAME\", \"SUMMARY\", \"DESCRIPTION\", \"TAGS\"";
    return columns;
}

// Positions count from 0, so ID is 0 and TTL is 15. A column added or moved here needs the same
// change in readLayer and layerValues, since nothing compares the three.
const std::string& ConfigModule::layerColumns() {
    static const std::string columns =
        "\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", \"COVERAGE\", \"SCHEMA\", \"CONTENT_TYPE\", "
        "\"CONTENT_ENCODING\", \"PARTITIONING\", \"LEVELS\", \"LAYER_TYPE\", \"DIGEST\", \"CRC\", \"TAGS\", "
        "\"BILLING_TAGS\", \"TTL\"";
    return columns;
}

Config::CatalogInfo ConfigModule::readInfo(SQLite::Statement& row) const {
    return {row.getColumn(0).getString(), row.getColumn(1).getString(), row.getColumn(2).getString(),
            mapped(row, 3, database_.stringSeqMapper())};
}

Config::Layer ConfigModule::readLayer(SQLite::Statement& row) const {
    Config::LayerFields f;
    f.id = row.getColumn(0).getString();
    f.name = row.getColumn(1).getString();
    f.summary = row.getColumn(2).getString();
    f.description = row.getColumn(3).getString();
    f.coverage = mapped(row, 4, database_.stringSeqMapper());
    f.schema = mapped(row, 5, database_.zriMapper());
    f.contentType = row.getColumn(6).getString();
    f.contentEncoding = optionalText(row, 7);
    f.partitioning = mapped(row, 8, database_.partitioningTypeMapper());
    f.levels = mapped(row, 9, database_.intSeqMapper());
    // The type is required: its text goes to the mapper with no NULL check, unlike the columns
    // read through mapped.
    f.layerType = database_.layerTypeMapper().fromText(row.getColumn(10).getString());
    f.digest = optionalText(row, 11);
    f.crc = optionalText(row, 12);
    f.tags = mapped(row, 13, database_.stringSeqMapper());
    f.billingTags = mapped(row, 14, database_.stringSeqMapper());
    if (!row.getColumn(15).isNull()) f.ttl = row.getColumn(15).getInt64();
    return Config::Layer(std::move(f));
}

std::vector<Value> ConfigModule::infoValues(const Config::CatalogInfo& info) const {
    return {info.name, info.summary, info.description, stored(info.tags, database_.stringSeqMapper())};
}

std::vector<Value> ConfigModule::layerValues(const Config::Layer& layer) const {
    const auto& strings = database_.stringSeqMapper();
    return {layer.id(),
            layer.name(),
            layer.summary(),
            layer.description(),
            stored(layer.coverage(), strings),
            stored(layer.schema(), database_.zriMapper()),
            layer.contentType(),
            common::db::toValue(layer.contentEncoding()),
            stored(layer.partitioning(), database_.partitioningTypeMapper()),
            stored(layer.levels(), database_.intSeqMapper()),
            database_.layerTypeMapper().toText(layer.layerType()),
            common::db::toValue(layer.digest()),
            common::db::toValue(layer.crc()),
            stored(layer.tags(), strings),
            stored(layer.billingTags(), strings),
            common::db::toValue(layer.ttl())};
}

// The action keeps this for the mapper, so the module must outlive it; the layer id is copied. The
// row callback does not run when no row matches, which leaves type empty and leads to the
// not-found error.
common::db::Action<Config::LayerType> ConfigModule::mapLayerType(const std::string& layerId) const {
    return [this, layerId](Connection& connection) {
        std::optional<std::string> type;
        connection.query("SELECT \"LAYER_TYPE\" FROM \"CONFIG_LAYERS\" WHERE \"ID\" = ?", {layerId},
                         [&](SQLite::Statement& row) { type = row.getColumn(0).getString(); });
        if (!type) throw common::NoSuchElementException("Layer " + layerId + " does not exist.");
        return database_.layerTypeMapper().fromText(*type);
    };
}

common::db::Action<Config::LayerType> ConfigModule::withLayerType(const std::string& layerId,
                                                                  std::vector<Config::LayerType> expected) const {
    auto read = mapLayerType(layerId);
    return [read, layerId, expected = std::move(expected)](Connection& connection) {
        const Config::LayerType type = read(connection);
        // The lookup has already run at this point, so a missing layer fails even when any type is
        // accepted.
        if (expected.empty()) return type;
        std::string names;
        // The names of rejected candidates pile up during the search and are used only if none
        // matches; two rejected types give "<t1> or <t2>".
        for (const auto candidate : expected) {
            if (candidate == type) return type;
            if (!names.empty()) names += " or ";
            names += base::text::enumText(candidate);
        }
        throw std::invalid_argument("Invalid layer type. " + layerId + " (of type " +
                                    std::string(base::text::enumText(type)) + ") is not of type " + names + ".");
    };
}

}  // namespace ostrel::platform::data::local::dataservice::db::module
