#include "CrashWriters.h"

#include <cstring>
#include <stdexcept>

#include "platform/data/local/dataservice/db/customproperties/CustomPropertiesApi.h"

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

CrashSurvey surveyProperties(ds::CatalogDatabase& database) {
    return database.run<CrashSurvey>([](Connection& connection) {
        CrashSurvey survey;
        connection.query("SELECT \"KEY\", \"VALUE\" FROM \"CUSTOM_PROPERTIES\"", {}, [&](SQLite::Statement& row) {
            std::int64_t key = 0;
            int number = 0;
            const bool known =
                parseKeyed(row.getColumn(0).getString(), propertyPrefix, '.', propertiesPerTransaction, key, number);
            tally(survey, known && row.getColumn(1).getString() == propertyValue(key, number), key);
        });
        return survey;
    });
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

// Bytes that follow from the key and partition alone.
db::Bytes blobOf(std::int64_t key, int partition) {
    std::uint64_t state = static_cast<std::uint64_t>(key) * 16 + static_cast<std::uint64_t>(partition);
    db::Bytes bytes(blobSize);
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

}  // namespace

const std::vector<CrashWriter>& crashWriters() {
    static const std::vector<CrashWriter> writers{
        {"custom-properties", propertiesPerTransaction, nothingToPrepare, writeProperties, surveyProperties},
        {"versioned-partitions", 1 + 2 * partitionsPerVersion + 1, prepareLayer, writeVersion, surveyVersions},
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
