#include "platform/data/local/dataservice/db/CatalogDatabase.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>

#include "base/fs/FileCreationTime.h"
#include "base/fs/Utf8Path.h"
#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/schemaversion/DatabaseSchemaVersionApi.h"

namespace ostrel::platform::data::local::dataservice::db {

using common::db::Action;
using common::db::Connection;
using common::db::engine::ProfileConfig;

std::shared_ptr<CatalogDatabase> CatalogDatabase::apply(std::shared_ptr<const ProfileConfig> profile) {
    return std::make_shared<CatalogDatabase>(std::move(profile));
}

CatalogDatabase::CatalogDatabase(std::shared_ptr<const ProfileConfig> profileConfig)
    : detail::HandleHolder(profileConfig->config()),
      common::db::ProfileRunner(profileConfig, handle),
      profileConfig_(profileConfig),
      initializationTimeMs_(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count()),
      retired_(std::make_unique<blob::RetiredRows>(*this)) {
    // A catalog in memory is one cache shared by its connections, whose table locks make a reader of a table wait
    // for a write of it until its commit (see RetiredRows for how briefly its writes hold the tables of blobs).
    handle.extendConnections([this](Connection& connection) { retired_->extend(connection); });
    createSchema();
}

CatalogDatabase::~CatalogDatabase() {
    // A collection after a read's end ends after its batch: no thread of the catalog outlives it.
    retired_->stop();
    // Work of the handle that outlives its close (a fold of the log on a thread of its own) may still take a
    // connection, which this object's extension sets up.
    handle.dropExtension();
}

void CatalogDatabase::afterAction(bool wrote, ActionNotes* notes) const {
    retired_->afterAction(wrote, notes);
}

common::db::ProfileRunner::ActionNotes* CatalogDatabase::actionNotes() const {
    return retired_->notesOfThisThread();
}

namespace {

// The tables and triggers a file holds (the text of each trigger by name).
struct StoredSchema {
    std::set<std::string> tables;
    std::map<std::string, std::string> triggers;

    static StoredSchema read(Connection& connection) {
        StoredSchema stored;
        connection.query("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'trigger')", {},
                         [&](SQLite::Statement& row) {
                             if (row.getColumn(0).getString() == "table") {
                                 stored.tables.insert(row.getColumn(1).getString());
                             } else {
                                 stored.triggers[row.getColumn(1).getString()] = row.getColumn(2).getString();
                             }
                         });
        return stored;
    }
};

// Brings the tables and triggers that an earlier build wrote to this build's layout, in the caller's transaction: a
// file that has them already is only read.
void upgradeLayout(Connection& connection, const std::map<std::string, std::string>& stored) {
    for (const auto& added : module::addedColumns()) {
        // The pragma itself rather than its table-valued form, which costs a virtual table's planning each time.
        bool present = false;
        connection.query(
            "PRAGMA table_info(" + common::db::quoteIdentifier(added.table) + ")", {},
            [&](SQLite::Statement& row) { present = present || row.getColumn(1).getString() == added.column; });
        if (present) continue;
        for (const auto& statement : added.statements) connection.execute(statement);
    }
    for (const auto& [name, statement] : module::addedTriggers()) {
        const auto found = stored.find(name);
        if (found != stored.end() && found->second == statement) continue;
        connection.execute("DROP TRIGGER IF EXISTS " + common::db::quoteIdentifier(name));
        connection.execute(statement);
    }
}

}  // namespace

void CatalogDatabase::createSchema() {
    auto checkVersion = schemaversion::DatabaseSchemaVersionApi::checkVersion();
    Action<void> step = common::db::transactionally<void>([&](Connection& connection) {
        StoredSchema stored = StoredSchema::read(connection);
        const auto& versionTable = module::schemaVersionTable();
        if (stored.tables.count(versionTable.name) == 0) {
            for (const auto& statement : versionTable.statements) connection.execute(statement);
        }
        checkVersion(connection);
        bool created = false;
        for (const auto* tables : {&module::catalogTables(), &module::addedTables()}) {
            for (const auto& table : *tables) {
                if (stored.tables.count(table.name) != 0) continue;
                for (const auto& statement : table.statements) connection.execute(statement);
                created = true;
            }
        }
        // The triggers of the tables just made are this build's already.
        if (created) stored = StoredSchema::read(connection);
        upgradeLayout(connection, stored.triggers);
    });
    try {
        run(step);
    } catch (...) {
        common::db::namedLogger(loggerName)
            ->error("Could not initialize catalog database with configuration: {}",
                    common::db::engine::toString(profileConfig_->engineConfig()));
        throw;
    }
    // An existing catalog is never created again: a removed file stays removed.
    handle.markSchemaReady();
}

std::int64_t CatalogDatabase::created() {
    std::lock_guard lock(mutex_);
    if (!created_) {
        if (const auto* file = std::get_if<common::db::engine::FileEngineConfig>(&profileConfig_->engineConfig())) {
            created_ = base::fs::fileCreationTimeMs(base::fs::pathFromUtf8(file->path));
        } else {
            created_ = initializationTimeMs_;
        }
    }
    return *created_;
}

const common::db::ColumnMapper<zri::ZRI>& CatalogDatabase::zriMapper() {
    std::lock_guard lock(mutex_);
    if (!zriMapper_) zriMapper_ = common::db::CommonMappers::zriMapper();
    return *zriMapper_;
}

const common::db::ColumnMapper<std::vector<std::string>>& CatalogDatabase::stringSeqMapper() {
    std::lock_guard lock(mutex_);
    if (!stringSeqMapper_) stringSeqMapper_ = common::db::CommonMappers::stringSeqMapper();
    return *stringSeqMapper_;
}

const common::db::ColumnMapper<std::vector<std::int32_t>>& CatalogDatabase::intSeqMapper() {
    std::lock_guard lock(mutex_);
    if (!intSeqMapper_) intSeqMapper_ = common::db::CommonMappers::intSeqMapper();
    return *intSeqMapper_;
}

const common::db::ColumnMapper<model::Config::LayerType>& CatalogDatabase::layerTypeMapper() {
    std::lock_guard lock(mutex_);
    if (!layerTypeMapper_) {
        layerTypeMapper_ = common::db::CommonMappers::makeEnumerationMapper<model::Config::LayerType>();
    }
    return *layerTypeMapper_;
}

const common::db::ColumnMapper<model::Config::Partitioning>& CatalogDatabase::partitioningTypeMapper() {
    std::lock_guard lock(mutex_);
    if (!partitioningTypeMapper_) {
        partitioningTypeMapper_ = common::db::CommonMappers::makeEnumerationMapper<model::Config::Partitioning>();
    }
    return *partitioningTypeMapper_;
}

}  // namespace ostrel::platform::data::local::dataservice::db
