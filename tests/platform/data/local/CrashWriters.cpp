#include "CrashWriters.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"
#include "platform/data/local/dataservice/db/index/IndexApi.h"
#include "platform/data/local/dataservice/db/maintenance/MaintenanceApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "platform/data/local/dataservice/db/publication/PublicationStateApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/ConfigurationCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/IndexCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/ObjectstoreCommands.h"
#include "platform/data/local/dataservice/tools/copy/impl/VersionedCopy.h"

namespace localdb_test {

namespace {

using db::Connection;
using qev::test::CrashSurvey;

// The key and row number of a text "<prefix><key><separator><row>" with row < rows.
bool parseKeyed(const std::string& text, const std::string& prefix, char separator, int rows, std::int64_t& key,
                int& row) {
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    long long k = 0;
    int r = 0;
    char sep = 0;
    char rest = 0;
    if (std::sscanf(text.c_str() + prefix.size(), "%lld%c%d%c", &k, &sep, &r, &rest) != 3 || sep != separator) {
        return false;
    }
    if (r < 0 || r >= rows || text != prefix + std::to_string(k) + separator + std::to_string(r)) return false;
    key = k;
    row = r;
    return true;
}

// Adds one row of `key` when its content is as written, else counts it damaged.
void tally(CrashSurvey& survey, bool asWritten, std::int64_t key) {
    if (asWritten) {
        ++survey.intact[key];
    } else {
        ++survey.damaged;
    }
}

// Custom properties: several keys per transaction.

constexpr int propertiesPerTransaction = 4;
const std::string propertyPrefix = "crash.";

std::string propertyKey(std::int64_t key, int row) {
    return propertyPrefix + std::to_string(key) + "." + std::to_string(row);
}

std::string propertyValue(std::int64_t key, int row) {
    std::string value;
    while (value.size() < 160) value += "value " + std::to_string(key) + "/" + std::to_string(row) + "; ";
    return value;
}

const std::string insertProperty = "INSERT OR REPLACE INTO \"CUSTOM_PROPERTIES\" (\"KEY\", \"VALUE\") VALUES (?, ?)";

void writeProperties(ds::CatalogDatabase& database, std::int64_t key) {
    database.run<void>(db::transactionally<void>([key](Connection& connection) {
        for (int row = 0; row < propertiesPerTransaction; ++row) {
            connection.execute(insertProperty, {propertyKey(key, row), propertyValue(key, row)});
        }
    }));
}

CrashSurvey surveyPropertiesOf(ds::CatalogDatabase& database, int rows) {
    return database.run<CrashSurvey>([rows](Connection& connection) {
        CrashSurvey survey;
        connection.query("SELECT \"KEY\", \"VALUE\" FROM \"CUSTOM_PROPERTIES\"", {}, [&](SQLite::Statement& row) {
            std::int64_t key = 0;
            int number = 0;
            const bool known = parseKeyed(row.getColumn(0).getString(), propertyPrefix, '.', rows, key, number);
            tally(survey, known && row.getColumn(1).getString() == propertyValue(key, number), key);
        });
        return survey;
    });
}

CrashSurvey surveyProperties(ds::CatalogDatabase& database) {
    return surveyPropertiesOf(database, propertiesPerTransaction);
}

// Custom properties through the service's own API, one property per write, from several threads at once so that
// the writes share group commits.
constexpr int propertyWriters = 8;

void writePropertyThroughApi(ds::CatalogDatabase& database, std::int64_t key) {
    ds::customproperties::CustomPropertiesApi(database).put(propertyKey(key, 0), propertyValue(key, 0));
}

CrashSurvey surveyApiProperties(ds::CatalogDatabase& database) {
    return surveyPropertiesOf(database, 1);
}

// A version of a versioned layer: the version row, a blob and a partition row per partition, and the partition
// count, across five tables bound by foreign keys.

constexpr int partitionsPerVersion = 3;
constexpr std::size_t blobSize = 1200;
const std::string layer = "crash";
const std::string handlePrefix = "h";

std::string handleOf(std::int64_t key, int partition) {
    return handlePrefix + std::to_string(key) + "-" + std::to_string(partition);
}

// Bytes that follow from the key, partition and size alone.
db::Bytes blobOf(std::int64_t key, int partition, std::size_t size = blobSize) {
    std::uint64_t state = static_cast<std::uint64_t>(key) * 16 + static_cast<std::uint64_t>(partition);
    db::Bytes bytes(size);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        state += 0x9e3779b97f4a7c15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        std::memcpy(bytes.data() + i, &z, std::min<std::size_t>(8, bytes.size() - i));
    }
    return bytes;
}

void prepareLayer(ds::CatalogDatabase& database) {
    database.run<void>(db::transactionally<void>([](Connection& connection) {
        connection.execute(
            "INSERT OR IGNORE INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", "
            "\"CONTENT_TYPE\", "
            "\"LAYER_TYPE\") VALUES (?, ?, ?, ?, ?, ?)",
            {layer, layer, std::string("crash consistency"), std::string("written until killed"),
             std::string("application/octet-stream"), std::string("versioned")});
    }));
}

void writeVersion(ds::CatalogDatabase& database, std::int64_t key) {
    database.run<void>(db::transactionally<void>([key](Connection& connection) {
        connection.execute(
            "INSERT INTO \"METADATA_VERSION\" (\"VERSION\", \"TIMESTAMP\", \"STARTED_AT\", \"STARTED_BY\") VALUES (?, "
            "?, ?, ?)",
            {key, key * 1000, key * 1000 - 1, std::string("crash-writer")});
        for (int partition = 0; partition < partitionsPerVersion; ++partition) {
            connection.execute("INSERT INTO \"BLOB_DURABLE_VOLUME\" (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, ?)",
                               {layer, handleOf(key, partition), blobOf(key, partition)});
            connection.execute(
                "INSERT INTO \"METADATA_PARTITION\" (\"LAYER\", \"PARTITION\", \"VERSION\", \"HANDLE\", \"SIZE\") "
                "VALUES (?, ?, ?, ?, ?)",
                {layer, "p" + std::to_string(partition), key, handleOf(key, partition),
                 static_cast<std::int64_t>(blobSize)});
        }
        connection.execute(
            "INSERT INTO \"METADATA_PARTITION_COUNT\" (\"VERSION\", \"LAYER\", \"COUNT\") VALUES (?, ?, ?)",
            {key, layer, std::int64_t{partitionsPerVersion}});
    }));
}

CrashSurvey surveyVersions(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        connection.query("SELECT \"VERSION\", \"TIMESTAMP\", \"STARTED_AT\", \"STARTED_BY\" FROM \"METADATA_VERSION\"",
                         {}, [&](SQLite::Statement& row) {
                             const std::int64_t key = row.getColumn(0).getInt64();
                             tally(survey,
                                   row.getColumn(1).getInt64() == key * 1000 &&
                                       row.getColumn(2).getInt64() == key * 1000 - 1 &&
                                       row.getColumn(3).getString() == "crash-writer",
                                   key);
                         });
        connection.query(
            "SELECT \"LAYER\", \"PARTITION\", \"VERSION\", \"HANDLE\", \"SIZE\" FROM \"METADATA_PARTITION\"", {},
            [&](SQLite::Statement& row) {
                const std::int64_t key = row.getColumn(2).getInt64();
                std::int64_t handleKey = 0;
                int partition = 0;
                const bool known = parseKeyed(row.getColumn(3).getString(), handlePrefix, '-', partitionsPerVersion,
                                              handleKey, partition);
                tally(survey,
                      known && handleKey == key && row.getColumn(0).getString() == layer &&
                          row.getColumn(1).getString() == "p" + std::to_string(partition) &&
                          row.getColumn(4).getInt64() == static_cast<std::int64_t>(blobSize),
                      key);
            });
        connection.query(
            "SELECT \"LAYER\", \"HANDLE\", \"DATA\" FROM \"BLOB_DURABLE_VOLUME\"", {}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int partition = 0;
                const bool known =
                    parseKeyed(row.getColumn(1).getString(), handlePrefix, '-', partitionsPerVersion, key, partition);
                const auto data = row.getColumn(2);
                const auto expected = known ? blobOf(key, partition) : db::Bytes{};
                tally(survey,
                      known && row.getColumn(0).getString() == layer &&
                          static_cast<std::size_t>(data.getBytes()) == expected.size() &&
                          std::memcmp(data.getBlob(), expected.data(), expected.size()) == 0,
                      key);
            });
        connection.query(
            "SELECT \"VERSION\", \"LAYER\", \"COUNT\" FROM \"METADATA_PARTITION_COUNT\"", {},
            [&](SQLite::Statement& row) {
                tally(survey,
                      row.getColumn(1).getString() == layer && row.getColumn(2).getInt64() == partitionsPerVersion,
                      row.getColumn(0).getInt64());
            });
        return survey;
    });
}

// A publication through the metadata store: opened, filled and submitted; the submit writes the version row,
// the partition rows and the partition count in one transaction. The clock and the user name carry the key.

constexpr int partitionsPerPublication = 3;
const std::string publicationLayer = "crash-pub";
const std::string volatileLayer = "crash-vol";

std::string publicationUser(std::int64_t key) {
    return "crash-" + std::to_string(key);
}

void prepareMetadataLayers(ds::CatalogDatabase& database) {
    database.run<void>(db::transactionally<void>([](Connection& connection) {
        for (const auto& [id, type] : {std::pair<std::string, std::string>{publicationLayer, "versioned"},
                                       std::pair<std::string, std::string>{volatileLayer, "volatile"}}) {
            connection.execute(
                "INSERT OR IGNORE INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", "
                "\"CONTENT_TYPE\", \"LAYER_TYPE\") VALUES (?, ?, ?, ?, ?, ?)",
                {id, id, std::string("crash consistency"), std::string("written until killed"),
                 std::string("application/octet-stream"), type});
        }
    }));
}

void writePublication(ds::CatalogDatabase& database, std::int64_t key) {
    using Metadata = ds::model::Metadata;
    ds::metadata::MetadataApi api(
        database, [key] { return Metadata::fromMillis(key * 1000); },
        [key] { return std::optional<std::string>(publicationUser(key)); });
    const auto token = api.initPublication({publicationLayer}, {});
    const std::int64_t version = database.run<std::int64_t>([](Connection& connection) {
        std::int64_t v = 0;
        connection.query("SELECT \"VERSION\" FROM \"METADATA_CURRENT_PUBLICATION_VERSION\"", {},
                         [&](SQLite::Statement& row) { v = row.getColumn(0).getInt64(); });
        return v;
    });
    std::vector<Metadata::Partition> partitions;
    for (int i = 0; i < partitionsPerPublication; ++i) {
        partitions.emplace_back(publicationLayer, "p" + std::to_string(i), version, handleOf(key, i), std::nullopt,
                                std::nullopt, key);
    }
    api.updatePublication(token, partitions);
    api.submitPublication(token);
}

CrashSurvey surveyPublications(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        std::map<std::int64_t, std::int64_t> keyOf;  // version -> key
        connection.query("SELECT \"VERSION\", \"TIMESTAMP\", \"STARTED_AT\", \"STARTED_BY\" FROM \"METADATA_VERSION\"",
                         {}, [&](SQLite::Statement& row) {
                             const std::int64_t time = row.getColumn(1).getInt64();
                             const std::int64_t key = time / 1000;
                             keyOf[row.getColumn(0).getInt64()] = key;
                             tally(survey,
                                   time % 1000 == 0 && row.getColumn(2).getInt64() == time &&
                                       row.getColumn(3).getString() == publicationUser(key),
                                   key);
                         });
        connection.query(
            "SELECT \"PARTITION\", \"VERSION\", \"HANDLE\", \"SIZE\" FROM \"METADATA_PARTITION\" WHERE \"LAYER\" = ?",
            {publicationLayer}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int partition = 0;
                const bool known = parseKeyed(row.getColumn(2).getString(), handlePrefix, '-', partitionsPerPublication,
                                              key, partition);
                const auto version = keyOf.find(row.getColumn(1).getInt64());
                tally(survey,
                      known && version != keyOf.end() && version->second == key &&
                          row.getColumn(0).getString() == "p" + std::to_string(partition) &&
                          row.getColumn(3).getInt64() == key,
                      key);
            });
        connection.query("SELECT \"VERSION\", \"COUNT\" FROM \"METADATA_PARTITION_COUNT\" WHERE \"LAYER\" = ?",
                         {publicationLayer}, [&](SQLite::Statement& row) {
                             const auto version = keyOf.find(row.getColumn(0).getInt64());
                             const bool known = version != keyOf.end();
                             tally(survey, known && row.getColumn(1).getInt64() == partitionsPerPublication,
                                   known ? version->second : -1);
                         });
        return survey;
    });
}

// Volatile partitions through the metadata store: one batch of records per transaction.

void writeVolatilePartitions(ds::CatalogDatabase& database, std::int64_t key) {
    using Metadata = ds::model::Metadata;
    std::vector<Metadata::Partition> records;
    for (int i = 0; i < partitionsPerPublication; ++i) {
        records.emplace_back(volatileLayer, handleOf(key, i), -1, handleOf(key, i), std::nullopt, std::nullopt, key,
                             std::nullopt, Metadata::fromMillis(key * 1000 + i));
    }
    ds::metadata::MetadataApi(database).updateVolatilePartitions(records);
}

CrashSurvey surveyVolatilePartitions(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        connection.query(
            "SELECT \"PARTITION\", \"HANDLE\", \"SIZE\", \"TIMESTAMP\" FROM "
            "\"METADATA_VOLATILE_PARTITION\" WHERE \"LAYER\" = ?",
            {volatileLayer}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int partition = 0;
                const bool known = parseKeyed(row.getColumn(0).getString(), handlePrefix, '-', partitionsPerPublication,
                                              key, partition);
                tally(survey,
                      known && row.getColumn(1).getString() == handleOf(key, partition) &&
                          row.getColumn(2).getInt64() == key && row.getColumn(3).getInt64() == key * 1000 + partition,
                      key);
            });
        return survey;
    });
}

// Faulty on purpose: every property its own transaction, through the custom properties operations.
void writePropertiesOneByOne(ds::CatalogDatabase& database, std::int64_t key) {
    for (int row = 0; row < propertiesPerTransaction; ++row) {
        properties(database).put(propertyKey(key, row), propertyValue(key, row));
    }
}

// Faulty on purpose: the rows are written, then rolled back, and the writer reports success.
void writePropertiesRolledBack(ds::CatalogDatabase& database, std::int64_t key) {
    try {
        database.run<void>(db::transactionally<void>([key](Connection& connection) {
            for (int row = 0; row < propertiesPerTransaction; ++row) {
                connection.execute(insertProperty, {propertyKey(key, row), propertyValue(key, row)});
            }
            throw std::runtime_error("rolled back");
        }));
    } catch (const std::runtime_error&) {
    }
}

void nothingToPrepare(ds::CatalogDatabase&) {}

// The configuration: the first transaction initializes the catalog, every later one adds its layers through a
// whole update that also replaces the catalog information, which names the transaction that wrote it last.

constexpr int layersPerConfiguration = 2;
const std::string configLayerPrefix = "cfg-";

std::string configLayerId(std::int64_t key, int row) {
    return configLayerPrefix + std::to_string(key) + "-" + std::to_string(row);
}

ds::model::Config::Layer configLayer(std::int64_t key, int row) {
    ds::model::Config::LayerFields f;
    f.id = configLayerId(key, row);
    f.name = "layer " + std::to_string(key) + "/" + std::to_string(row);
    f.summary = "crash consistency";
    f.description = "written until killed";
    f.contentType = "application/octet-stream";
    f.layerType = row == 0 ? ds::model::Config::LayerType::Versioned : ds::model::Config::LayerType::Volatile;
    f.tags = std::vector<std::string>{"k" + std::to_string(key)};
    f.ttl = 1000 + key;
    return ds::model::Config::Layer(f);
}

std::string configCatalogName(std::int64_t key) {
    return "catalog " + std::to_string(key);
}

void writeConfiguration(ds::CatalogDatabase& database, std::int64_t key) {
    ds::config::ConfigApi config(database);
    const ds::model::Config::CatalogInfo info{configCatalogName(key), "crash consistency", "written until killed",
                                              std::nullopt};
    std::vector<ds::model::Config::Layer> layers;
    const bool initialized = config.isInitialized();
    if (initialized) layers = config.getConfiguration().second;
    for (int row = 0; row < layersPerConfiguration; ++row) layers.push_back(configLayer(key, row));
    if (initialized) {
        config.updateConfiguration(info, layers);
    } else {
        config.initializeConfiguration(info, layers);
    }
}

CrashSurvey surveyConfiguration(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        std::int64_t latest = 0;
        connection.query("SELECT \"ID\", \"NAME\", \"LAYER_TYPE\", \"TAGS\", \"TTL\" FROM \"CONFIG_LAYERS\"", {},
                         [&](SQLite::Statement& row) {
                             std::int64_t key = 0;
                             int number = 0;
                             const bool known = parseKeyed(row.getColumn(0).getString(), configLayerPrefix, '-',
                                                           layersPerConfiguration, key, number);
                             const bool asWritten =
                                 known &&
                                 row.getColumn(1).getString() ==
                                     "layer " + std::to_string(key) + "/" + std::to_string(number) &&
                                 row.getColumn(2).getString() == (number == 0 ? "versioned" : "volatile") &&
                                 row.getColumn(3).getString() == "k" + std::to_string(key) &&
                                 row.getColumn(4).getInt64() == 1000 + key;
                             tally(survey, asWritten, key);
                             if (asWritten) latest = std::max(latest, key);
                         });
        // The catalog information is one row, written by the transaction of the newest layers.
        std::vector<std::string> names;
        connection.query("SELECT \"NAME\" FROM \"CONFIG_INFO\"", {},
                         [&](SQLite::Statement& row) { names.push_back(row.getColumn(0).getString()); });
        const bool infoAsWritten =
            latest == 0 ? names.empty() : names == std::vector<std::string>{configCatalogName(latest)};
        if (!infoAsWritten) survey.damaged += static_cast<std::int64_t>(std::max<std::size_t>(names.size(), 1));
        return survey;
    });
}

// The payload stores: a durable batch put, an object put, an object multipart completion and a stream append,
// each one transaction through its store.

constexpr int blobsPerBatch = 3;
const std::string storeLayer = "crash-store";
const std::string objectLayer = "crash-objects";
const std::string streamLayer = "crash-stream";

void prepareStoreLayers(ds::CatalogDatabase& database) {
    database.run<void>(db::transactionally<void>([](Connection& connection) {
        for (const auto& [id, type] : {std::pair<std::string, std::string>{storeLayer, "versioned"},
                                       std::pair<std::string, std::string>{objectLayer, "objectstore"},
                                       std::pair<std::string, std::string>{streamLayer, "stream"}}) {
            connection.execute(
                "INSERT OR IGNORE INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", "
                "\"CONTENT_TYPE\", \"LAYER_TYPE\") VALUES (?, ?, ?, ?, ?, ?)",
                {id, id, std::string("crash consistency"), std::string("written until killed"),
                 std::string("application/octet-stream"), type});
        }
    }));
}

bool sameBytes(const SQLite::Column& column, const db::Bytes& expected) {
    return static_cast<std::size_t>(column.getBytes()) == expected.size() &&
           std::memcmp(column.getBlob(), expected.data(), expected.size()) == 0;
}

void writeBlobBatch(ds::CatalogDatabase& database, std::int64_t key) {
    std::vector<ds::blob::BlobTriple> blobs;
    for (int i = 0; i < blobsPerBatch; ++i) blobs.emplace_back(storeLayer, handleOf(key, i), blobOf(key, i));
    ds::blob::BlobApi(database).put(blobs);
}

// Tallies the blobs of the store layer kept in one value, named "<prefix><key>-<i>" with i < rows.
void tallyStoredBlobs(Connection& connection, CrashSurvey& survey, const std::string& prefix, int rows) {
    connection.query("SELECT \"HANDLE\", \"DATA\" FROM \"BLOB_DURABLE_VOLUME\" WHERE \"LAYER\" = ?", {storeLayer},
                     [&](SQLite::Statement& row) {
                         std::int64_t key = 0;
                         int i = 0;
                         const bool known = parseKeyed(row.getColumn(0).getString(), prefix, '-', rows, key, i);
                         tally(survey, known && sameBytes(row.getColumn(1), blobOf(key, i)), key);
                     });
}

CrashSurvey surveyBlobBatches(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        tallyStoredBlobs(connection, survey, handlePrefix, blobsPerBatch);
        return survey;
    });
}

// Group commit: many threads put blob batches at once, so that their writes share transactions and commits; now and
// then a thread first sends a write that fails after its insert, in a group with the others, and whose row must
// never be stored (the survey counts it damaged).
constexpr int groupWriters = 16;
const std::string failingWrite = "a writer that fails";

void writeGroupedBlobBatch(ds::CatalogDatabase& database, std::int64_t key) {
    if (key % 5 == 0) {
        try {
            database.write<void>([key](Connection& connection) {
                connection.execute(
                    "INSERT INTO \"BLOB_DURABLE_VOLUME\" (\"LAYER\", \"HANDLE\", \"DATA\") VALUES (?, ?, ?)",
                    {storeLayer, "failed-" + std::to_string(key), blobOf(key, 0)});
                throw std::runtime_error(failingWrite);
            });
        } catch (const std::runtime_error& failure) {
            if (failure.what() != failingWrite) throw;
        }
    }
    writeBlobBatch(database, key);
}

// Group commit without savepoints: many threads put one small blob each (a single statement, SingleStatementWrites),
// so that those writes share transactions; now and then a thread first sends a single statement of two rows whose
// second clashes with its first, which the engine undoes whole and whose rows must never be stored.
void writeGroupedSingleBlob(ds::CatalogDatabase& database, std::int64_t key) {
    if (key % 5 == 0) {
        const db::SingleStatementWrites singleStatement;
        const std::string handle = "failed-" + std::to_string(key);
        bool refused = false;
        try {
            database.write<void>([&](Connection& connection) {
                connection.execute(
                    "INSERT INTO \"BLOB_DURABLE_VOLUME\" (\"LAYER\", \"HANDLE\", \"DATA\") VALUES "
                    "(?, ?, ?), (?, ?, ?)",
                    {storeLayer, handle, blobOf(key, 0), storeLayer, handle, blobOf(key, 0)});
            });
        } catch (const std::exception&) {
            refused = true;  // the clash
        }
        if (!refused) throw std::logic_error("a statement of two rows with one handle was stored");
    }
    ds::blob::BlobApi(database).put(storeLayer, handleOf(key, 0), blobOf(key, 0));
}

CrashSurvey surveySingleBlobs(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        tallyStoredBlobs(connection, survey, handlePrefix, 1);
        return survey;
    });
}

std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A blob too large for one value, written in pieces through the piece writer and named by its run in one last
// transaction: after a kill it is whole or absent (pieces named by no blob may stay behind).
// Two pieces, the second a short one: the survey reads every blob each round, which under the sanitizers bounds
// how many kills fit in the run.
const std::size_t piecedBlobSize = ds::blob::PieceBytes + 5;
const std::string piecedPrefix = "pc";

void writePiecedBlob(ds::CatalogDatabase& database, std::int64_t key) {
    const auto bytes = blobOf(key, 0, piecedBlobSize);
    ds::blob::PieceWriter writer(database);
    // In uneven slices, as a body arrives from the network.
    for (std::size_t at = 0; at < bytes.size(); at += 300000) {
        writer.write(bytes.data() + at, std::min<std::size_t>(300000, bytes.size() - at));
    }
    const auto run = writer.finish();
    if (!ds::blob::BlobApi(database).putRuns(storeLayer, piecedPrefix + std::to_string(key), {run})) {
        throw std::runtime_error("pieced blob " + std::to_string(key) + " exists");
    }
}

// After a kill, the start-time collection of loose pieces takes what the cut-off writer stored, and nothing of a
// named run: the blobs of `layer` named in `runTable` must still be whole (as `read` reads them), and no piece named
// by no blob stays (counted damaged).
CrashSurvey surveyPieced(ds::CatalogDatabase& database, const std::string& layer, const std::string& runTable,
                         const std::function<std::optional<db::Bytes>(const std::string& handle)>& read) {
    const ds::maintenance::MaintenanceApi maintenance(database);
    // As a start does: what was retired for readers of the killed process goes after the write.
    database.write<std::int32_t>([&](Connection& connection) {
        return maintenance.collectLoosePieces(ds::maintenance::MaintenanceApi::DefaultUploadExpiry,
                                              nowMillis())(connection) +
               maintenance.collectGoneReaders(ds::maintenance::MaintenanceApi::DefaultUploadExpiry,
                                              nowMillis())(connection);
    });
    database.retired().collectNow();
    const auto loose = database.run<std::int64_t>([](Connection& connection) {
        std::int64_t pieces = 0;
        connection.query(
            "SELECT COUNT(*) FROM \"BLOB_PIECE\" WHERE \"RUN\" NOT IN (SELECT \"RUN\" FROM "
            "\"BLOB_DURABLE_VOLUME_RUN\") AND \"RUN\" NOT IN (SELECT \"RUN\" FROM \"BLOB_VOLATILE_VOLUME_RUN\")",
            {}, [&](SQLite::Statement& row) { pieces = row.getColumn(0).getInt64(); });
        return pieces;
    });
    const auto handles = database.run<std::vector<std::string>>([&](Connection& connection) {
        std::vector<std::string> found;
        connection.query("SELECT \"HANDLE\" FROM \"" + runTable + "\" WHERE \"LAYER\" = ?", {layer},
                         [&](SQLite::Statement& row) { found.push_back(row.getColumn(0).getString()); });
        return found;
    });
    CrashSurvey survey;
    for (const auto& handle : handles) {
        const auto digits = handle.substr(std::min(handle.size(), piecedPrefix.size()));
        const bool known = handle.rfind(piecedPrefix, 0) == 0 && !digits.empty() &&
                           digits.find_first_not_of("0123456789") == std::string::npos;
        const std::int64_t key = known ? std::stoll(digits) : -1;
        const auto stored = read(handle);
        tally(survey, known && stored && *stored == blobOf(key, 0, piecedBlobSize), key);
    }
    survey.damaged += loose;
    return survey;
}

CrashSurvey surveyPiecedBlobs(ds::CatalogDatabase& database) {
    return surveyPieced(database, storeLayer, "BLOB_DURABLE_VOLUME_RUN", [&](const std::string& handle) {
        return ds::blob::BlobApi(database).getOption(storeLayer, handle);
    });
}

// A volatile blob put: its row made with zeros, then its bytes written over them, in one transaction.
const std::string volatileBlobLayer = "crash-vol-blobs";

void prepareVolatileBlobLayer(ds::CatalogDatabase& database) {
    database.run<void>([](Connection& connection) {
        connection.execute(
            "INSERT OR IGNORE INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", "
            "\"CONTENT_TYPE\", \"LAYER_TYPE\") VALUES (?, ?, ?, ?, ?, ?)",
            {volatileBlobLayer, volatileBlobLayer, std::string("crash consistency"),
             std::string("written until killed"), std::string("application/octet-stream"), std::string("volatile")});
    });
}

void writeVolatileBlob(ds::CatalogDatabase& database, std::int64_t key) {
    ds::blob::VolatileBlobApi(database).put(volatileBlobLayer, handleOf(key, 0), blobOf(key, 0));
}

// A volatile blob too large for one value: its pieces stored as they come, then named in one last transaction.
void writePiecedVolatileBlob(ds::CatalogDatabase& database, std::int64_t key) {
    const auto bytes = blobOf(key, 0, piecedBlobSize);
    ds::blob::PieceWriter writer(database);
    for (std::size_t at = 0; at < bytes.size(); at += 300000) {
        writer.write(bytes.data() + at, std::min<std::size_t>(300000, bytes.size() - at));
    }
    ds::blob::VolatileBlobApi(database).put(volatileBlobLayer, piecedPrefix + std::to_string(key), writer);
}

// A pieced volatile blob read while it is replaced by the same bytes: the read is recorded, the replaced run's pieces
// are kept for it and go with its end. After a kill, the start-time collection takes what was kept for the killed
// reader: no piece that no blob names stays.
void writeReadReplacedVolatileBlob(ds::CatalogDatabase& database, std::int64_t key) {
    writePiecedVolatileBlob(database, key);
    const auto handle = piecedPrefix + std::to_string(key);
    auto opened = ds::blob::VolatileBlobApi(database).open(volatileBlobLayer, handle);
    if (!opened) throw std::runtime_error("pieced blob " + std::to_string(key) + " is missing");
    auto read = *opened->second->next();
    writePiecedVolatileBlob(database, key);
    while (auto chunk = opened->second->next()) read.insert(read.end(), chunk->begin(), chunk->end());
    if (read != blobOf(key, 0, piecedBlobSize)) throw std::runtime_error("the read of " + handle + " differs");
}

CrashSurvey surveyPiecedVolatileBlobs(ds::CatalogDatabase& database) {
    return surveyPieced(database, volatileBlobLayer, "BLOB_VOLATILE_VOLUME_RUN", [&](const std::string& handle) {
        return ds::blob::VolatileBlobApi(database).getOption(volatileBlobLayer, handle);
    });
}

CrashSurvey surveyVolatileBlobs(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        connection.query("SELECT \"HANDLE\", \"DATA\" FROM \"BLOB_VOLATILE_VOLUME\" WHERE \"LAYER\" = ?",
                         {volatileBlobLayer}, [&](SQLite::Statement& row) {
                             std::int64_t key = 0;
                             int i = 0;
                             const bool known = parseKeyed(row.getColumn(0).getString(), handlePrefix, '-', 1, key, i);
                             tally(survey, known && sameBytes(row.getColumn(1), blobOf(key, i)), key);
                         });
        return survey;
    });
}

void writeObject(ds::CatalogDatabase& database, std::int64_t key) {
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi(database, byId)
        .put(objectLayer, handleOf(key, 0), blobOf(key, 0), "application/octet-stream", std::nullopt, std::nullopt);
}

// An object whose body came chunked: its pieces stored as they come, then moved into its one value in the
// transaction that names it.
void writePiecedObject(ds::CatalogDatabase& database, std::int64_t key) {
    const auto bytes = blobOf(key, 0, piecedBlobSize);
    ds::blob::PieceWriter writer(database);
    for (std::size_t at = 0; at < bytes.size(); at += 300000) {
        writer.write(bytes.data() + at, std::min<std::size_t>(300000, bytes.size() - at));
    }
    const auto run = writer.finish();
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi(database, byId)
        .put(objectLayer, handleOf(key, 0), run, "application/octet-stream", std::nullopt, std::nullopt);
}

// A pieced object that is replaced while it is read: the reader copies aside nothing, the replacement keeps the
// replaced parts for it (retired), and the reader gets the first version whole.
void writeReadReplacedObject(ds::CatalogDatabase& database, std::int64_t key) {
    writePiecedObject(database, key);
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi objects(database, byId);
    auto source = objects.get(objectLayer, handleOf(key, 0));
    auto read = *source->next();
    writePiecedObject(database, key);
    while (auto chunk = source->next()) read.insert(read.end(), chunk->begin(), chunk->end());
    if (read != blobOf(key, 0, piecedBlobSize))
        throw std::runtime_error("the read of object " + std::to_string(key) + " differs");
}

// A pieced object of a layer of its own whose layer is deleted while the object is read: the deletion leaves the parts
// in place for the reader, which gets the object whole, and they go once it is done. Each transaction ends with a
// pieced object of the layer that the survey counts.
// An object store layer of that name, made where it is not there yet.
void addObjectLayer(ds::CatalogDatabase& database, const std::string& layer) {
    exec(database,
         "INSERT OR IGNORE INTO CONFIG_LAYERS (ID, NAME, SUMMARY, DESCRIPTION, CONTENT_TYPE, LAYER_TYPE) VALUES (?, ?, "
         "'s', 'd', 'application/octet-stream', 'objectstore')",
         {layer, layer});
}

void writeReadDeletedLayerObject(ds::CatalogDatabase& database, std::int64_t key) {
    const auto layer = "deleted-" + std::to_string(key);
    addObjectLayer(database, layer);
    const auto bytes = blobOf(key, 0, piecedBlobSize);
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi objects(database, byId);
    objects.put(layer, "read", bytes, "application/octet-stream", std::nullopt, std::nullopt);
    auto source = objects.get(layer, "read");
    auto read = *source->next();
    ds::config::ConfigApi(database).deleteLayer(layer);
    while (auto chunk = source->next()) read.insert(read.end(), chunk->begin(), chunk->end());
    if (read != bytes) throw std::runtime_error("the read of the object of layer " + layer + " differs");
    source.reset();
    writePiecedObject(database, key);
}

// A layer of as many objects as its collection sweeps, deleted and then collected as a command's end collects what
// it deleted, then an object. After a kill in the middle of the sweep, a start's collection takes what it left.
void writeSweptLayer(ds::CatalogDatabase& database, std::int64_t key) {
    const auto layer = "swept-" + std::to_string(key);
    addObjectLayer(database, layer);
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi objects(database, byId);
    const auto bytes = blobOf(key, 0, 64);
    database.write<void>([&](Connection&) {
        for (std::int64_t i = 0; i < ds::blob::RetiredRows::sweepFrom; ++i) {
            objects.put(layer, "k" + std::to_string(i), bytes, "application/octet-stream", std::nullopt, std::nullopt);
        }
    });
    ds::config::ConfigApi(database).deleteLayer(layer);
    database.retired().finishOwn();
    writePiecedObject(database, key);
}

void writeMultipartObject(ds::CatalogDatabase& database, std::int64_t key) {
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi objects(database, byId);
    const auto upload =
        objects.startMultiPartUpload(objectLayer, handleOf(key, 0), "application/octet-stream", std::nullopt, key);
    objects.uploadPart(upload, 1, blobOf(key, 1));
    objects.uploadPart(upload, 2, blobOf(key, 2));
    objects.completeMultiPartUpload(upload, std::nullopt);
}

// Per object: its row and its part 0; a complete blob without a row, or a row without its parts, is damage.
// Parts of uploads that were never completed are not counted.
CrashSurvey surveyObjects(ds::CatalogDatabase& database, std::int64_t wholeSize) {
    return database.run<CrashSurvey>([wholeSize](Connection& connection) {
        CrashSurvey survey;
        connection.query(
            "SELECT o.\"KEY\", o.\"SIZE\", (SELECT COALESCE(SUM(length(p.\"PART_DATA\")), 0) FROM "
            "\"DURABLE_VOLUME_PART\" p WHERE p.\"LAYER\" = o.\"LAYER\" AND p.\"ID\" = o.\"BLOB_ID\"), "
            "(SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\" p WHERE p.\"LAYER\" = o.\"LAYER\" AND "
            "p.\"ID\" = o.\"BLOB_ID\" AND p.\"PART_NUMBER\" = 0) FROM \"METADATA_OBJECT\" o WHERE o.\"LAYER\" = ?",
            {objectLayer}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int i = 0;
                const bool known = parseKeyed(row.getColumn(0).getString(), handlePrefix, '-', 1, key, i);
                const bool whole = known && row.getColumn(1).getInt64() == wholeSize &&
                                   row.getColumn(2).getInt64() == wholeSize && row.getColumn(3).getInt64() == 1;
                tally(survey, whole, key);
                tally(survey, whole, key);
            });
        connection.query(
            "SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\" p WHERE p.\"LAYER\" = ? AND p.\"PART_NUMBER\" = 0 AND "
            "NOT EXISTS (SELECT 1 FROM \"METADATA_OBJECT\" o WHERE o.\"LAYER\" = p.\"LAYER\" AND "
            "o.\"BLOB_ID\" = p.\"ID\")",
            {objectLayer}, [&](SQLite::Statement& row) { survey.damaged += row.getColumn(0).getInt64(); });
        return survey;
    });
}

// After a kill, a start takes what was retired for a killed reader: the objects are whole, and every row that `left`
// counts (what should have gone) is damage.
CrashSurvey surveyObjectsAfterStart(ds::CatalogDatabase& database, const std::string& left) {
    database.write<std::int32_t>(ds::maintenance::MaintenanceApi(database).collectLoosePieces(
        ds::maintenance::MaintenanceApi::DefaultUploadExpiry, nowMillis()));
    database.retired().collectNow();
    auto survey = surveyObjects(database, piecedBlobSize);
    survey.damaged += database.run<std::int64_t>([&](Connection& connection) {
        std::int64_t rows = 0;
        connection.query(left, {}, [&](SQLite::Statement& row) { rows = row.getColumn(0).getInt64(); });
        return rows;
    });
    return survey;
}

// No retired part or record of one stays.
CrashSurvey surveyReadReplacedObjects(ds::CatalogDatabase& database) {
    return surveyObjectsAfterStart(database,
                                   "SELECT (SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART_RETIRED\") + (SELECT COUNT(*) "
                                   "FROM \"DURABLE_VOLUME_PART_KEPT\")");
}

// No part of a layer that is gone, nor a note of a retired one, stays.
CrashSurvey surveyReadDeletedLayerObjects(ds::CatalogDatabase& database) {
    return surveyObjectsAfterStart(
        database,
        "SELECT (SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\" p WHERE NOT EXISTS (SELECT 1 FROM \"CONFIG_LAYERS\" l "
        "WHERE l.\"ID\" = p.\"LAYER\")) + (SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART_KEPT\")");
}

// An upload whose parts are stored and which is never completed, as a cut-off put leaves it, then a multipart
// object completed. After a kill, the start-time collection takes the parts of every upload the killed writer left
// open: the objects must still be whole, and a part that no object names stays only as damage.
void writeCutOffUploadAndObject(ds::CatalogDatabase& database, std::int64_t key) {
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi objects(database, byId);
    const auto cutOff = objects.startMultiPartUpload(objectLayer, "cut-off-" + std::to_string(key),
                                                     "application/octet-stream", std::nullopt, key);
    objects.uploadPart(cutOff, 1, blobOf(key, 1));
    objects.uploadPart(cutOff, 2, blobOf(key, 2));
    writeMultipartObject(database, key);
}

CrashSurvey surveyCutOffUploads(ds::CatalogDatabase& database) {
    database.write<std::int32_t>(ds::maintenance::MaintenanceApi(database).collectLooseParts(
        ds::maintenance::MaintenanceApi::DefaultUploadExpiry, nowMillis()));
    auto survey = surveyObjects(database, 2 * blobSize);
    database.run<void>([&](Connection& connection) {
        connection.query(
            "SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\" p WHERE NOT EXISTS (SELECT 1 FROM \"METADATA_OBJECT\" o "
            "WHERE o.\"LAYER\" = p.\"LAYER\" AND o.\"BLOB_ID\" = p.\"ID\")",
            {}, [&](SQLite::Statement& row) { survey.damaged += row.getColumn(0).getInt64(); });
    });
    return survey;
}

// A complete blob that no object names, as a server of an earlier build leaves it (an object's row dropped, its parts
// left), in more parts than one transaction of the collection deletes, beside records of blobs that are gone (as its
// replaces leave them); then a start's collection of unnamed parts, which forgets those records at once, then an
// object. After a kill, the next start finishes what a cut-off collection began: the objects are whole, and no part
// and no record of an unnamed blob stays (counted damaged).
constexpr int unnamedBlobParts = 2 * static_cast<int>(ds::maintenance::MaintenanceApi::partRows) + 1;
constexpr int goneBlobRecords = 200;

void writeUnnamedPartsAndObject(ds::CatalogDatabase& database, std::int64_t key) {
    ds::objectstore::BlobByIdApi byId(database);
    ds::objectstore::BlobByKeyApi objects(database, byId);
    const auto unnamed = "unnamed-" + std::to_string(key);
    const auto upload =
        objects.startMultiPartUpload(objectLayer, unnamed, "application/octet-stream", std::nullopt, key);
    for (int part = 1; part <= unnamedBlobParts; ++part) objects.uploadPart(upload, part, blobOf(key, part));
    objects.completeMultiPartUpload(upload, std::nullopt);
    database.run<int>([&](Connection& connection) {
        return connection.execute("DELETE FROM \"METADATA_OBJECT\" WHERE \"LAYER\" = ? AND \"KEY\" = ?",
                                  {objectLayer, unnamed});
    });
    database.run<int>([&](Connection& connection) {
        return connection.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) INSERT INTO "
            "\"DURABLE_VOLUME_PART_UNNAMED\" (\"LAYER\", \"ID\") SELECT ?, ? || i FROM n",
            {goneBlobRecords, objectLayer, "gone-" + std::to_string(key) + "-"});
    });
    ds::maintenance::MaintenanceApi(database).collectUnnamedParts();
    writeObject(database, key);
}

CrashSurvey surveyUnnamedParts(ds::CatalogDatabase& database) {
    // A kill before the unnamed object's row was dropped leaves it: dropped now, as the earlier build drops it.
    database.run<int>([](Connection& connection) {
        return connection.execute("DELETE FROM \"METADATA_OBJECT\" WHERE \"LAYER\" = ? AND \"KEY\" LIKE 'unnamed-%'",
                                  {objectLayer});
    });
    ds::maintenance::MaintenanceApi(database).collectUnnamedBlobs();
    auto survey = surveyObjects(database, blobSize);
    database.run<void>([&](Connection& connection) {
        connection.query(
            "SELECT (SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\" p WHERE NOT EXISTS (SELECT 1 FROM "
            "\"METADATA_OBJECT\" o WHERE o.\"LAYER\" = p.\"LAYER\" AND o.\"BLOB_ID\" = p.\"ID\")) + (SELECT COUNT(*) "
            "FROM \"DURABLE_VOLUME_PART_UNNAMED\")",
            {}, [&](SQLite::Statement& row) { survey.damaged += row.getColumn(0).getInt64(); });
    });
    return survey;
}

void writeStreamMessages(ds::CatalogDatabase& database, std::int64_t key) {
    std::vector<ds::model::Stream::Partition> messages;
    for (int i = 0; i < blobsPerBatch; ++i) {
        messages.emplace_back(streamLayer, handleOf(key, i), std::nullopt, key, std::nullopt, blobOf(key, i),
                              std::nullopt, std::chrono::system_clock::time_point(std::chrono::milliseconds(key)), 0);
    }
    ds::stream::StreamApi(database).putPartitions(streamLayer, messages);
}

CrashSurvey surveyStreamMessages(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        connection.query(
            "SELECT \"PARTITION\", \"SIZE\", \"DATA\", \"TIMESTAMP\" FROM \"STREAM_PARTITION\" WHERE \"LAYER\" = ?",
            {streamLayer}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int i = 0;
                const bool known = parseKeyed(row.getColumn(0).getString(), handlePrefix, '-', blobsPerBatch, key, i);
                tally(survey,
                      known && row.getColumn(1).getInt64() == key && sameBytes(row.getColumn(2), blobOf(key, i)) &&
                          row.getColumn(3).getInt64() == key,
                      key);
            });
        return survey;
    });
}

// Index rows: several rows of one index layer per transaction.

constexpr int indexRowsPerTransaction = 4;
const std::string indexLayer = "crash-index";

std::string indexRowId(std::int64_t key, int row) {
    char id[40];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012llx", static_cast<unsigned>(row),
                  static_cast<unsigned long long>(key));
    return id;
}

std::string indexRowText(std::int64_t key, int row) {
    return "row " + std::to_string(key) + "/" + std::to_string(row);
}

void prepareIndexLayer(ds::CatalogDatabase& database) {
    using IndexType = ds::model::Index::IndexType;
    const bool defined = database.run<bool>([](Connection& connection) {
        connection.execute(
            "INSERT OR IGNORE INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", "
            "\"CONTENT_TYPE\", \"LAYER_TYPE\") VALUES (?, ?, 'crash consistency', 'written until killed', "
            "'application/octet-stream', 'index')",
            {indexLayer, indexLayer});
        bool found = false;
        connection.query("SELECT 1 FROM \"INDEX_DEFINITION\" WHERE \"LAYER\" = ?", {indexLayer},
                         [&](SQLite::Statement&) { found = true; });
        return found;
    });
    if (!defined) {
        ds::index::IndexApi(database).setIndexDefinitions(indexLayer,
                                                          {{"n", IndexType::Int()}, {"s", IndexType::String()}});
    }
}

void writeIndexRows(ds::CatalogDatabase& database, std::int64_t key) {
    using Index = ds::model::Index;
    std::vector<Index::Partition> rows;
    for (int row = 0; row < indexRowsPerTransaction; ++row) {
        rows.emplace_back(
            indexRowId(key, row), row, std::nullopt, std::nullopt, std::nullopt,
            Index::Instant(std::chrono::milliseconds(key)),
            std::map<std::string, Index::IndexValue>{{"n", Index::IndexValue::intValue(key)},
                                                     {"s", Index::IndexValue::stringValue(indexRowText(key, row))}});
    }
    ds::index::IndexApi(database).insertIndexes(indexLayer, rows);
}

CrashSurvey surveyIndexRows(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        // A writer killed before it defined the layer left no index table: nothing was written.
        bool defined = false;
        connection.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'INDEX_CRASH-INDEX_INDEXES'", {},
                         [&](SQLite::Statement&) { defined = true; });
        if (!defined) return survey;
        connection.query("SELECT \"ID\", \"SIZE\", \"n\", \"s\", \"TIMESTAMP\" FROM \"INDEX_CRASH-INDEX_INDEXES\"", {},
                         [&](SQLite::Statement& row) {
                             unsigned number = 0;
                             unsigned long long key = 0;
                             const std::string id = row.getColumn(0).getString();
                             const bool known =
                                 std::sscanf(id.c_str(), "%08x-0000-4000-8000-%012llx", &number, &key) == 2 &&
                                 number < static_cast<unsigned>(indexRowsPerTransaction) &&
                                 id == indexRowId(static_cast<std::int64_t>(key), static_cast<int>(number));
                             const auto k = static_cast<std::int64_t>(key);
                             tally(survey,
                                   known && row.getColumn(1).getInt64() == number && row.getColumn(2).getInt64() == k &&
                                       row.getColumn(3).getString() == indexRowText(k, static_cast<int>(number)) &&
                                       row.getColumn(4).getInt64() == k,
                                   k);
                         });
        return survey;
    });
}

// Copy state: each transaction rewrites the state record with one more excluded layer text "k<key>".

const std::string copyStateSource = "zri:local:data:::crash";

void writeCopyState(ds::CatalogDatabase& database, std::int64_t key) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    auto state = copyimpl::readCopyState(database).value_or(
        copyimpl::CopyStateConfig{ostrel::zri::ZRI::fromString(copyStateSource), {}, std::nullopt, {}});
    state.excludedLayers.insert("k" + std::to_string(key));
    copyimpl::writeCopyState(database, state);
}

CrashSurvey surveyCopyState(ds::CatalogDatabase& database) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    CrashSurvey survey;
    std::optional<copyimpl::CopyStateConfig> state;
    try {
        state = copyimpl::readCopyState(database);
    } catch (const std::exception&) {
        ++survey.damaged;
        return survey;
    }
    if (!state) return survey;
    if (state->zri.toString() != copyStateSource) ++survey.damaged;
    for (const auto& text : state->excludedLayers) {
        std::int64_t key = 0;
        int row = 0;
        const bool known = parseKeyed(text + "-0", "k", '-', 1, key, row);
        tally(survey, known, key);
    }
    return survey;
}

// Configuration, index and object-store copy sections: each transaction rewrites its section with one more
// entry "k<key>" (a fingerprint; a layer bound or watermark of value key).

template <class Section>
void writeCopySection(ds::CatalogDatabase& database, std::int64_t key) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    const auto entry = "k" + std::to_string(key);
    auto section = copyimpl::readSection<Section>(database).value_or(Section{});
    if constexpr (std::is_same_v<Section, copyimpl::CopyConfigurationConfig>) {
        section.subsetsFingerprints.insert(entry);
    } else if constexpr (std::is_same_v<Section, copyimpl::CopyIndexConfig>) {
        section.lastTimes[entry] = key;
    } else {
        section.latestLastModifiedEpochMillis[entry] = key;
    }
    copyimpl::writeSection(database, section);
}

template <class Section>
CrashSurvey surveyCopySection(ds::CatalogDatabase& database) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    CrashSurvey survey;
    std::map<std::string, std::int64_t> entries;
    try {
        if constexpr (std::is_same_v<Section, copyimpl::CopyConfigurationConfig>) {
            if (const auto section = copyimpl::readSection<copyimpl::CopyConfigurationConfig>(database)) {
                for (const auto& text : section->subsetsFingerprints) entries[text] = -1;
            }
        } else if constexpr (std::is_same_v<Section, copyimpl::CopyIndexConfig>) {
            if (const auto section = copyimpl::readSection<copyimpl::CopyIndexConfig>(database))
                entries = section->lastTimes;
        } else {
            if (const auto section = copyimpl::readSection<copyimpl::CopyObjectstoreConfig>(database))
                entries = section->latestLastModifiedEpochMillis;
        }
    } catch (const std::exception&) {
        ++survey.damaged;
        return survey;
    }
    for (const auto& [text, value] : entries) {
        std::int64_t key = 0;
        int row = 0;
        const bool known = parseKeyed(text + "-0", "k", '-', 1, key, row) && (value == -1 || value == key);
        tally(survey, known, key);
    }
    return survey;
}

// Versioned copy: each key copies one version (its rows, the submit, then the `versioned` state record). A kill between
// the submit and the state write is reconciled by the next pull, so the survey counts the state as the pull sees it.

constexpr int versionedCopyRows = 3;
const std::string versionedCopyLayer = "crash-copy-versioned";

void prepareVersionedCopy(ds::CatalogDatabase& database) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    database.run<void>([](Connection& connection) {
        connection.execute(
            "INSERT OR IGNORE INTO \"CONFIG_LAYERS\" (\"ID\", \"NAME\", \"SUMMARY\", \"DESCRIPTION\", "
            "\"CONTENT_TYPE\", \"LAYER_TYPE\") VALUES (?, ?, 'crash consistency', 'written until killed', "
            "'application/octet-stream', 'versioned')",
            {versionedCopyLayer, versionedCopyLayer});
    });
    if (!copyimpl::readSection<copyimpl::CopyVersionedConfig>(database))
        copyimpl::writeSection(database, copyimpl::CopyVersionedConfig{0, std::nullopt});
}

void writeVersionedCopy(ds::CatalogDatabase& database, std::int64_t key) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    using Metadata = ds::model::Metadata;
    auto state =
        copyimpl::checkVersionedState(database, *copyimpl::readSection<copyimpl::CopyVersionedConfig>(database));
    const std::int64_t version = state.lastVersion ? *state.lastVersion + 1 : state.minimumVersion;
    ds::metadata::MetadataApi api(database);
    const auto token = api.initPublication({versionedCopyLayer}, {}, std::nullopt, version);
    std::vector<Metadata::Partition> rows;
    for (int i = 0; i < versionedCopyRows; ++i) {
        rows.emplace_back(versionedCopyLayer, "p" + std::to_string(i), version,
                          "vc" + std::to_string(key) + "-" + std::to_string(i), std::nullopt, std::nullopt, key);
    }
    api.updatePublication(token, rows);
    api.submitPublication(token);
    state.lastVersion = version;
    copyimpl::writeSection(database, state);
}

CrashSurvey surveyVersionedCopy(ds::CatalogDatabase& database) {
    namespace copyimpl = ostrel::platform::data::local::dataservice::tools::copy::impl;
    CrashSurvey survey;
    std::map<std::int64_t, std::int64_t> keyOf;  // version -> key
    database.run<void>([&](Connection& connection) {
        connection.query("SELECT \"VERSION\", \"HANDLE\", \"SIZE\" FROM \"METADATA_PARTITION\" WHERE \"LAYER\" = ?",
                         {versionedCopyLayer}, [&](SQLite::Statement& row) {
                             std::int64_t key = 0;
                             int partition = 0;
                             const bool known = parseKeyed(row.getColumn(1).getString(), "vc", '-', versionedCopyRows,
                                                           key, partition) &&
                                                row.getColumn(2).getInt64() == key;
                             if (known) keyOf[row.getColumn(0).getInt64()] = key;
                             tally(survey, known, key);
                         });
    });
    std::optional<copyimpl::CopyVersionedConfig> stored;
    try {
        stored = copyimpl::readSection<copyimpl::CopyVersionedConfig>(database);
    } catch (const std::exception&) {
        ++survey.damaged;
        return survey;
    }
    const auto highest = ds::metadata::MetadataApi(database).latestVersion();
    const auto state = stored ? copyimpl::reconcileVersionedState(*stored, highest) : std::nullopt;
    if (!state) {
        if (highest) ++survey.damaged;
        return survey;
    }
    // One more row per version: the state that the next pull goes on from covers it.
    for (const auto& [version, key] : keyOf) tally(survey, state->lastVersion && *state->lastVersion >= version, key);
    return survey;
}

// A publication with its stored outcome: opened with its state row, filled, submitted; the commit marks the row
// succeeded in its own transaction. A survey settles the rows as a restarted service does: "succeeded" exactly when
// the version of its key was committed.

// Stored outcomes are kept for good here: the writer and the survey never let one expire.
constexpr std::int64_t keptForGood = std::numeric_limits<std::int32_t>::max();

std::string publicationIdOf(std::int64_t key) {
    return "pub-" + std::to_string(key);
}

// As the writer above, or (with `asService`) in the order and with the syncs of the publish service: the version
// opened without a sync of its own, then the state row; rows staged and the row marked submitted without syncs, the
// commit synced, and its end stamped without a sync.
void writeStoredPublication(ds::CatalogDatabase& database, std::int64_t key, bool asService) {
    using Metadata = ds::model::Metadata;
    using States = ds::publication::PublicationStateApi;
    States states(database);
    ds::publication::PublicationRow row;
    row.id = publicationIdOf(key);
    row.state = States::Initialized;
    row.details = "Publication initialized";
    row.created = key;
    row.layers = {publicationLayer};
    row.commits = true;
    ds::metadata::MetadataApi api(
        database, [key] { return Metadata::fromMillis(key * 1000); },
        [key] { return std::optional<std::string>(publicationUser(key)); });
    // The service writes these steps without syncs of their own.
    const auto unsynced = [asService](const std::function<void()>& write) {
        std::optional<db::UnsyncedWrites> scope;
        if (asService) scope.emplace();
        write();
    };
    if (!asService) states.opened(row, 0, keptForGood);
    unsynced([&] { api.initPublication({publicationLayer}, {}, row.id); });
    if (asService) states.opened(row, 0, keptForGood);
    const std::int64_t version = database.run<std::int64_t>([](Connection& connection) {
        std::int64_t v = 0;
        connection.query("SELECT \"VERSION\" FROM \"METADATA_CURRENT_PUBLICATION_VERSION\"", {},
                         [&](SQLite::Statement& r) { v = r.getColumn(0).getInt64(); });
        return v;
    });
    std::vector<Metadata::Partition> partitions;
    for (int i = 0; i < partitionsPerPublication; ++i) {
        partitions.emplace_back(publicationLayer, "p" + std::to_string(i), version, handleOf(key, i), std::nullopt,
                                std::nullopt, key);
    }
    unsynced([&] { api.updatePublication(row.id, partitions); });
    unsynced([&] { states.moved(row.id, States::Submitted, "Publication submitted", std::nullopt); });
    api.submitPublication(row.id);
    if (asService) unsynced([&] { states.moved(row.id, States::Succeeded, "Publication succeeded", key); });
}

CrashSurvey surveyStoredPublications(ds::CatalogDatabase& database) {
    CrashSurvey survey = surveyPublications(database);
    std::set<std::int64_t> committed;
    std::vector<std::pair<std::string, std::int64_t>> ids;
    database.run<void>([&](Connection& connection) {
        connection.query("SELECT \"STARTED_BY\" FROM \"METADATA_VERSION\"", {}, [&](SQLite::Statement& row) {
            const std::string user = row.getColumn(0).getString();
            if (user.rfind("crash-", 0) == 0) committed.insert(std::stoll(user.substr(6)));
        });
        connection.query("SELECT \"ID\", \"CREATED\" FROM \"PUBLICATION_STATE\"", {}, [&](SQLite::Statement& row) {
            ids.emplace_back(row.getColumn(0).getString(), row.getColumn(1).getInt64());
        });
    });
    ds::publication::PublicationStateApi states(database);
    for (const auto& [id, key] : ids) {
        const auto row = states.settled(id, 0, keptForGood);
        if (!row || row->id != publicationIdOf(key)) {
            ++survey.damaged;
        } else if (row->state == ds::publication::PublicationStateApi::Succeeded) {
            tally(survey, committed.count(key) > 0, key);
        } else if (row->state != ds::publication::PublicationStateApi::Failed || committed.count(key) > 0) {
            ++survey.damaged;  // a committed version must never read as failed
        }
    }
    return survey;
}

// Blob collection: each transaction leaves blobs that nothing names, has them collected (with no retention), then
// commits a version whose partitions name blobs of their own. A committed version's blobs are always there; the
// leftovers of its key and of every earlier key are gone.

constexpr int namedBlobs = 2;
const std::string orphanPrefix = "o";

void writeCollectedBlobs(ds::CatalogDatabase& database, std::int64_t key) {
    ds::blob::BlobApi blobs(database);
    for (int i = 0; i < namedBlobs; ++i) {
        blobs.put(storeLayer, orphanPrefix + std::to_string(key) + "-" + std::to_string(i), blobOf(key, i));
    }
    database.write<std::int32_t>(
        ds::maintenance::MaintenanceApi::collectUnnamedBlobs(std::chrono::milliseconds(0), nowMillis()));
    ds::metadata::MetadataApi api(database);
    const auto token = api.initPublication({storeLayer}, {});
    const std::int64_t version = api.latestVersion().value_or(-1) + 1;
    std::vector<ds::model::Metadata::Partition> partitions;
    for (int i = 0; i < namedBlobs; ++i) {
        blobs.put(storeLayer, handleOf(key, i), blobOf(key, i));
        partitions.emplace_back(storeLayer, "p" + std::to_string(i), version, handleOf(key, i), std::nullopt,
                                std::nullopt, key);
    }
    api.updatePublication(token, partitions);
    api.submitPublication(token);
}

CrashSurvey surveyCollectedBlobs(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        std::int64_t lastCommitted = -1;
        connection.query(
            "SELECT p.\"HANDLE\", b.\"DATA\" FROM \"METADATA_PARTITION\" p LEFT JOIN \"BLOB_DURABLE_VOLUME\" b ON "
            "b.\"LAYER\" = p.\"LAYER\" AND b.\"HANDLE\" = p.\"HANDLE\" WHERE p.\"LAYER\" = ?",
            {storeLayer}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int i = 0;
                const bool known = parseKeyed(row.getColumn(0).getString(), handlePrefix, '-', namedBlobs, key, i);
                if (!known) {
                    ++survey.damaged;
                    return;
                }
                lastCommitted = std::max(lastCommitted, key);
                // A committed partition whose blob was collected counts as a lost row.
                if (!row.getColumn(1).isNull()) tally(survey, sameBytes(row.getColumn(1), blobOf(key, i)), key);
            });
        connection.query("SELECT \"HANDLE\" FROM \"BLOB_DURABLE_VOLUME\" WHERE \"LAYER\" = ?", {storeLayer},
                         [&](SQLite::Statement& row) {
                             std::int64_t key = 0;
                             int i = 0;
                             if (parseKeyed(row.getColumn(0).getString(), orphanPrefix, '-', namedBlobs, key, i) &&
                                 key <= lastCommitted) {
                                 ++survey.damaged;  // left behind although a later collection committed
                             }
                         });
        return survey;
    });
}

// The record of unnamed blobs: each transaction writes a blob and a pieced blob that a version names, and a blob
// that nothing names, then commits the version. After a kill, the next publication cutting off an open one and a
// collection without retention leave no blob or piece that nothing names, found by scanning the layer, and every
// committed version's blobs whole.
const std::string unnamedPrefix = "u";
const std::string recordedPiecedPrefix = "r";

void writeRecordedBlobs(ds::CatalogDatabase& database, std::int64_t key) {
    ds::blob::BlobApi blobs(database);
    blobs.put(storeLayer, unnamedPrefix + std::to_string(key) + "-0", blobOf(key, 0));
    blobs.put(storeLayer, handleOf(key, 0), blobOf(key, 0));
    const auto bytes = blobOf(key, 1, piecedBlobSize);
    ds::blob::PieceWriter writer(database);
    writer.write(bytes.data(), bytes.size());
    const auto pieced = recordedPiecedPrefix + std::to_string(key) + "-1";
    if (!blobs.putRuns(storeLayer, pieced, {writer.finish()})) throw std::runtime_error(pieced + " exists");
    ds::metadata::MetadataApi api(database);
    const auto token = api.initPublication({storeLayer}, {});
    const std::int64_t version = api.latestVersion().value_or(-1) + 1;
    api.updatePublication(
        token,
        {ds::model::Metadata::Partition(storeLayer, "p0", version, handleOf(key, 0), std::nullopt, std::nullopt, key),
         ds::model::Metadata::Partition(storeLayer, "p1", version, pieced, std::nullopt, std::nullopt, key)});
    api.submitPublication(token);
}

CrashSurvey surveyRecordedBlobs(ds::CatalogDatabase& database) {
    // A kill before the layers were made leaves no layer to publish to, and nothing written.
    const bool layerMade = database.run<bool>([](Connection& connection) {
        bool found = false;
        connection.query("SELECT 1 FROM \"CONFIG_LAYERS\" WHERE \"ID\" = ?", {storeLayer},
                         [&](SQLite::Statement&) { found = true; });
        return found;
    });
    if (layerMade) {
        ds::metadata::MetadataApi api(database);
        api.cancelPublication(api.initPublication({storeLayer}, {}));
    }
    ds::maintenance::MaintenanceApi(database).collectUnnamedBlobs(std::chrono::milliseconds(0));
    CrashSurvey survey;
    database.run<void>([&](Connection& connection) {
        // Whatever nothing names, by a scan of the whole layer rather than the record.
        connection.query(
            "SELECT COUNT(*) FROM (SELECT \"HANDLE\" FROM \"BLOB_DURABLE_VOLUME\" WHERE \"LAYER\" = ? UNION SELECT "
            "\"HANDLE\" FROM \"BLOB_DURABLE_VOLUME_RUN\" WHERE \"LAYER\" = ?) b WHERE b.\"HANDLE\" NOT IN (SELECT "
            "\"HANDLE\" FROM \"METADATA_PARTITION\" WHERE \"LAYER\" = ? AND \"HANDLE\" IS NOT NULL)",
            {storeLayer, storeLayer, storeLayer},
            [&](SQLite::Statement& row) { survey.damaged += row.getColumn(0).getInt64(); });
        connection.query(
            "SELECT COUNT(*) FROM \"BLOB_PIECE\" WHERE \"RUN\" NOT IN (SELECT \"RUN\" FROM "
            "\"BLOB_DURABLE_VOLUME_RUN\")",
            {}, [&](SQLite::Statement& row) { survey.damaged += row.getColumn(0).getInt64(); });
    });
    const auto named = database.run<std::vector<std::string>>([](Connection& connection) {
        std::vector<std::string> handles;
        connection.query("SELECT \"HANDLE\" FROM \"METADATA_PARTITION\" WHERE \"LAYER\" = ?", {storeLayer},
                         [&](SQLite::Statement& row) { handles.push_back(row.getColumn(0).getString()); });
        return handles;
    });
    ds::blob::BlobApi blobs(database);
    for (const auto& handle : named) {
        std::int64_t key = 0;
        int i = 0;
        const bool value = parseKeyed(handle, handlePrefix, '-', 1, key, i);
        const bool pieced = !value && parseKeyed(handle, recordedPiecedPrefix, '-', 2, key, i) && i == 1;
        if (!value && !pieced) {
            ++survey.damaged;
            continue;
        }
        // A committed partition whose blob went counts as a lost row.
        const auto stored = blobs.getOption(storeLayer, handle);
        if (stored) tally(survey, *stored == (value ? blobOf(key, 0) : blobOf(key, 1, piecedBlobSize)), key);
    }
    return survey;
}

// Upload, restart, publish: each transaction uploads the blob of its own data handle, then the service starts
// again over the file (another opening with the start's collection of unnamed blobs), and only then publishes the
// handle that the transaction before it uploaded, beside a publication that names a handle without a blob and must
// be refused. After any kill, and the start that follows it, every acknowledged blob is there whole, and no
// committed partition names a blob that is not stored.
const std::string uploadedPrefix = "up";

std::string uploadedHandle(std::int64_t key) {
    return uploadedPrefix + std::to_string(key) + "-0";
}

// What a start of the service does to the file: open it (layout upgrades included) and collect what is unnamed.
void startServiceOver(ds::CatalogDatabase& database) {
    const auto& file = std::get<db::engine::FileEngineConfig>(database.profileConfig().engineConfig());
    auto started = openFile(file.path);
    ds::maintenance::MaintenanceApi(*started).collectUnnamedBlobs();
    started->close();
}

// Publishes one partition naming `handle` as the local publish API commits it: refused when no blob is stored.
void publishHandle(ds::CatalogDatabase& database, const std::string& partition, const std::string& handle,
                   std::int64_t key) {
    ds::metadata::MetadataApi api(database);
    const auto token = api.initPublication({storeLayer}, {});
    const std::int64_t version = api.latestVersion().value_or(-1) + 1;
    api.updatePublication(token, {ds::model::Metadata::Partition(storeLayer, partition, version, handle, std::nullopt,
                                                                 std::nullopt, key)});
    api.submitPublication(token, true);
}

void writeUploadRestartPublish(ds::CatalogDatabase& database, std::int64_t key) {
    ds::blob::BlobApi(database).put(storeLayer, uploadedHandle(key), blobOf(key, 0));
    startServiceOver(database);
    // A kill may have cut the transaction before off ahead of its upload: there is nothing to publish then.
    if (key > 1 && ds::blob::BlobApi(database).exists(storeLayer, uploadedHandle(key - 1))) {
        publishHandle(database, "p" + std::to_string(key - 1), uploadedHandle(key - 1), key - 1);
    }
    try {
        publishHandle(database, "dangling", "missing-" + std::to_string(key), key);
    } catch (const std::invalid_argument&) {
        return;
    }
    throw std::runtime_error("a partition without its blob was committed");
}

CrashSurvey surveyUploadRestartPublish(ds::CatalogDatabase& database) {
    startServiceOver(database);
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        tallyStoredBlobs(connection, survey, uploadedPrefix, 1);
        // A committed partition names an uploaded handle whose blob is stored; anything else is damage.
        connection.query(
            "SELECT p.\"HANDLE\", EXISTS (SELECT 1 FROM \"BLOB_DURABLE_VOLUME\" b WHERE b.\"LAYER\" = p.\"LAYER\" AND "
            "b.\"HANDLE\" = p.\"HANDLE\") FROM \"METADATA_PARTITION\" p WHERE p.\"LAYER\" = ?",
            {storeLayer}, [&](SQLite::Statement& row) {
                std::int64_t key = 0;
                int i = 0;
                if (!parseKeyed(row.getColumn(0).getString(), uploadedPrefix, '-', 1, key, i) ||
                    row.getColumn(1).getInt() == 0) {
                    ++survey.damaged;
                }
            });
        return survey;
    });
}

}  // namespace

const std::vector<CrashWriter>& crashWriters() {
    static const std::vector<CrashWriter> writers{
        {"custom-properties", propertiesPerTransaction, nothingToPrepare, writeProperties, surveyProperties},
        {"versioned-partitions", 1 + 2 * partitionsPerVersion + 1, prepareLayer, writeVersion, surveyVersions},
        {"publication-submit", 1 + partitionsPerPublication + 1, prepareMetadataLayers, writePublication,
         surveyPublications},
        {"volatile-partitions", partitionsPerPublication, prepareMetadataLayers, writeVolatilePartitions,
         surveyVolatilePartitions},
        {"configuration", layersPerConfiguration, nothingToPrepare, writeConfiguration, surveyConfiguration},
        {"group-commit-custom-properties", 1, nothingToPrepare, writePropertyThroughApi, surveyApiProperties,
         propertyWriters},
        {"durable-blob-batch", blobsPerBatch, prepareStoreLayers, writeBlobBatch, surveyBlobBatches},
        {"durable-blob-pieced", 1, prepareStoreLayers, writePiecedBlob, surveyPiecedBlobs},
        {"group-commit-blob-batches", blobsPerBatch, prepareStoreLayers, writeGroupedBlobBatch, surveyBlobBatches,
         groupWriters},
        {"group-commit-pieced-blobs", 1, prepareStoreLayers, writePiecedBlob, surveyPiecedBlobs, 4},
        {"group-commit-single-blobs", 1, prepareStoreLayers, writeGroupedSingleBlob, surveySingleBlobs, groupWriters},
        {"object-put", 2, prepareStoreLayers, writeObject,
         [](ds::CatalogDatabase& database) { return surveyObjects(database, blobSize); }},
        {"object-put-pieced", 2, prepareStoreLayers, writePiecedObject,
         [](ds::CatalogDatabase& database) {
             // After the start-time collection no piece stays: a named object's went into its value.
             database.write<std::int32_t>(ds::maintenance::MaintenanceApi(database).collectLoosePieces(
                 ds::maintenance::MaintenanceApi::DefaultUploadExpiry, nowMillis()));
             auto survey = surveyObjects(database, piecedBlobSize);
             survey.damaged += database.run<std::int64_t>([](Connection& connection) {
                 std::int64_t pieces = 0;
                 connection.query("SELECT COUNT(*) FROM \"BLOB_PIECE\"", {},
                                  [&](SQLite::Statement& row) { pieces = row.getColumn(0).getInt64(); });
                 return pieces;
             });
             return survey;
         }},
        {"object-read-replaced", 2, prepareStoreLayers, writeReadReplacedObject, surveyReadReplacedObjects},
        {"object-layer-read-deleted", 2, prepareStoreLayers, writeReadDeletedLayerObject,
         surveyReadDeletedLayerObjects},
        {"object-layer-swept", 2, prepareStoreLayers, writeSweptLayer, surveyReadDeletedLayerObjects},
        {"object-multipart-complete", 2, prepareStoreLayers, writeMultipartObject,
         [](ds::CatalogDatabase& database) { return surveyObjects(database, 2 * blobSize); }},
        {"object-multipart-cut-off", 2, prepareStoreLayers, writeCutOffUploadAndObject, surveyCutOffUploads},
        {"object-unnamed-parts", 2, prepareStoreLayers, writeUnnamedPartsAndObject, surveyUnnamedParts},
        {"stream-append", blobsPerBatch, prepareStoreLayers, writeStreamMessages, surveyStreamMessages},
        {"volatile-blob-put", 1, prepareVolatileBlobLayer, writeVolatileBlob, surveyVolatileBlobs},
        {"volatile-blob-pieced", 1, prepareVolatileBlobLayer, writePiecedVolatileBlob, surveyPiecedVolatileBlobs},
        {"volatile-blob-read-replaced", 1, prepareVolatileBlobLayer, writeReadReplacedVolatileBlob,
         surveyPiecedVolatileBlobs},
        {"index-rows", indexRowsPerTransaction, prepareIndexLayer, writeIndexRows, surveyIndexRows},
        {"copy-state", 1, nothingToPrepare, writeCopyState, surveyCopyState},
        {"copy-configuration-state", 1, nothingToPrepare,
         writeCopySection<ostrel::platform::data::local::dataservice::tools::copy::impl::CopyConfigurationConfig>,
         surveyCopySection<ostrel::platform::data::local::dataservice::tools::copy::impl::CopyConfigurationConfig>},
        {"copy-index-state", 1, nothingToPrepare,
         writeCopySection<ostrel::platform::data::local::dataservice::tools::copy::impl::CopyIndexConfig>,
         surveyCopySection<ostrel::platform::data::local::dataservice::tools::copy::impl::CopyIndexConfig>},
        {"copy-objectstore-state", 1, nothingToPrepare,
         writeCopySection<ostrel::platform::data::local::dataservice::tools::copy::impl::CopyObjectstoreConfig>,
         surveyCopySection<ostrel::platform::data::local::dataservice::tools::copy::impl::CopyObjectstoreConfig>},
        {"versioned-copy", versionedCopyRows + 1, prepareVersionedCopy, writeVersionedCopy, surveyVersionedCopy},
        {"publication-outcome", 1 + partitionsPerPublication + 1 + 1, prepareMetadataLayers,
         [](ds::CatalogDatabase& database, std::int64_t key) { writeStoredPublication(database, key, false); },
         surveyStoredPublications},
        {"publication-outcome-service-syncs", 1 + partitionsPerPublication + 1 + 1, prepareMetadataLayers,
         [](ds::CatalogDatabase& database, std::int64_t key) { writeStoredPublication(database, key, true); },
         surveyStoredPublications},
        {"blob-collection", namedBlobs, prepareStoreLayers, writeCollectedBlobs, surveyCollectedBlobs},
        {"unnamed-blob-record", 2, prepareStoreLayers, writeRecordedBlobs, surveyRecordedBlobs},
        {"upload-restart-publish", 1, prepareStoreLayers, writeUploadRestartPublish, surveyUploadRestartPublish},
    };
    return writers;
}

const std::vector<CrashWriter>& faultyCrashWriters() {
    static const std::vector<CrashWriter> writers{
        {"properties-one-by-one", propertiesPerTransaction, nothingToPrepare, writePropertiesOneByOne,
         surveyProperties},
        {"properties-rolled-back", propertiesPerTransaction, nothingToPrepare, writePropertiesRolledBack,
         surveyProperties},
    };
    return writers;
}

const CrashWriter* findCrashWriter(const std::string& name) {
    for (const auto* table : {&crashWriters(), &faultyCrashWriters()}) {
        for (const auto& writer : *table) {
            if (writer.name == name) return &writer;
        }
    }
    return nullptr;
}

CrashSurvey surveyCatalog(const CrashWriter& writer, const std::string& path) {
    auto database = openFile(path);
    const std::string integrity = database->run<std::string>([](Connection& connection) {
        std::string text;
        connection.query("PRAGMA integrity_check", {}, [&](SQLite::Statement& row) {
            text += (text.empty() ? "" : "; ") + row.getColumn(0).getString();
        });
        return text;
    });
    CrashSurvey survey = writer.survey(*database);
    survey.integrity = integrity;
    database->close();
    return survey;
}

}  // namespace localdb_test
