#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/common/db/CommonMappers.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/common/db/ProfileRunner.h"
#include "platform/data/local/common/db/RowCursor.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/dataservice/db/model/Config.h"
#include "platform/data/local/dataservice/db/module/CatalogSchema.h"

namespace ostrel::platform::data::local::dataservice::db {

namespace blob {
class RetiredRows;
}

namespace detail {
// Holds the database handle so that it exists before the runner that uses it.
struct HandleHolder {
    explicit HandleHolder(common::db::engine::ConnectionSettings settings) : handle(std::move(settings)) {}
    common::db::DatabaseHandle handle;
};
}  // namespace detail

// One open local catalog database with its table definitions and column mappers. Every blocking operation is one
// action run through the runner. The operations of an API live in their own group (a class in
// dataservice/db/<group>/ built over the database), so no group is listed here.
class CatalogDatabase : private detail::HandleHolder,
                        public common::db::ProfileRunner,
                        public std::enable_shared_from_this<CatalogDatabase> {
public:
    // Builds the catalog database of a profile once its schema is ready.
    static std::shared_ptr<CatalogDatabase> apply(std::shared_ptr<const common::db::engine::ProfileConfig> profile);

    explicit CatalogDatabase(std::shared_ptr<const common::db::engine::ProfileConfig> profileConfig);
    ~CatalogDatabase();

    CatalogDatabase(const CatalogDatabase&) = delete;
    CatalogDatabase& operator=(const CatalogDatabase&) = delete;

    const common::db::engine::ProfileConfig& profileConfig() const { return *profileConfig_; }
    common::db::DatabaseHandle& db() { return handle; }
    std::int64_t initializationTimeMs() const { return initializationTimeMs_; }

    // The creation time of the catalog in milliseconds since 1970-01-01 UTC.
    std::int64_t created();

    // Refuses further actions; see DatabaseHandle::close.
    void close(const std::function<void()>& then = nullptr, bool wait = true) { handle.close(then, wait); }

    // The rows that writes retire for their readers, and the readers' locks.
    blob::RetiredRows& retired() { return *retired_; }

    // The rows of a query, pulled one at a time on a connection of their own (see RowCursor); the cursor keeps the
    // database alive. The database must be held by a shared pointer (as `apply` makes it).
    template <class T>
    common::db::RowCursor<T> cursor(const std::string& sql, const std::vector<common::db::Value>& params,
                                    typename common::db::RowCursor<T>::RowMapper mapper) {
        return common::db::RowCursor<T>(std::shared_ptr<common::db::DatabaseHandle>(shared_from_this(), &handle), sql,
                                        params, std::move(mapper));
    }

    const std::vector<module::TableDefinition>& tables() const { return module::catalogTables(); }

    const common::db::ColumnMapper<zri::ZRI>& zriMapper();
    const common::db::ColumnMapper<std::vector<std::string>>& stringSeqMapper();
    const common::db::ColumnMapper<std::vector<std::int32_t>>& intSeqMapper();
    const common::db::ColumnMapper<model::Config::LayerType>& layerTypeMapper();
    const common::db::ColumnMapper<model::Config::Partitioning>& partitioningTypeMapper();

    static constexpr const char* loggerName = "com.ostrel.platform.data.local.dataservice.db.CatalogDatabase";

protected:
    void afterAction(bool wrote, ActionNotes* notes) const override;
    ActionNotes* actionNotes() const override;

private:
    void createSchema();

    std::shared_ptr<const common::db::engine::ProfileConfig> profileConfig_;
    std::int64_t initializationTimeMs_;
    std::unique_ptr<blob::RetiredRows> retired_;

    std::mutex mutex_;
    std::optional<std::int64_t> created_;
    std::optional<common::db::ColumnMapper<zri::ZRI>> zriMapper_;
    std::optional<common::db::ColumnMapper<std::vector<std::string>>> stringSeqMapper_;
    std::optional<common::db::ColumnMapper<std::vector<std::int32_t>>> intSeqMapper_;
    std::optional<common::db::ColumnMapper<model::Config::LayerType>> layerTypeMapper_;
    std::optional<common::db::ColumnMapper<model::Config::Partitioning>> partitioningTypeMapper_;
};

}  // namespace ostrel::platform::data::local::dataservice::db
