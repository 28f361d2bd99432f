#pragma once

#include <string>
#include <vector>

#include "base/crypto/SecureRandom.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"

namespace ostrel::platform::data::local::common::db {

struct IndexExtensions {
    // The statement that creates index `indexName` on `table` over `columns` (all names quoted).
    static std::string createIndexStatement(const engine::SqlDialect& dialect, const std::string& indexName,
                                            const std::string& table, const std::vector<std::string>& columns);
    static std::string dropIndexStatement(const engine::SqlDialect& dialect, const std::string& indexName);

    // One transaction (an enclosing one is joined): creates a temporary index, runs the work and drops the index
    // again whether the work succeeded or not. The index name is drawn once, when the action is built.
    template <class T>
    static Action<T> withTemporaryIndex(const engine::SqlDialect& dialect, const std::string& table,
                                        const std::vector<std::string>& columns, Action<T> work) {
        const std::string name = base::crypto::randomUuid();
        return withIndexStatements<T>(createIndexStatement(dialect, name, table, columns),
                                      dropIndexStatement(dialect, name), std::move(work));
    }

    template <class T>
    static Action<T> withIndexStatements(std::string create, std::string drop, Action<T> work) {
        return transactionally<T>([create, drop, work](Connection& connection) -> T {
            auto dropIndex = [&] { connection.execute(drop); };
            try {
                connection.execute(create);
                if constexpr (std::is_void_v<T>) {
                    work(connection);
                    dropIndex();
                } else {
                    T result = work(connection);
                    dropIndex();
                    return result;
                }
            } catch (...) {
                try {
                    dropIndex();
                } catch (...) {
                }
                throw;
            }
        });
    }
};

}  // namespace ostrel::platform::data::local::common::db
