/*
 * Builds the SQL text that withIndexStatements runs before and after its work; nothing is executed
 * here.
 */
#include "platform/data/local/common/db/IndexExtensions.h"

namespace ostrel::platform::data::local::common::db {

std::string IndexExtensions::createIndexStatement(const engine::SqlDialect& dialect, const std::string& indexName,
                                                  const std::string& table, const std::vector<std::string>& columns) {
    std::string sql =
        "CREATE INDEX " + dialect.quoteIdentifier(indexName) + " ON " + dialect.quoteIdentifier(table) + " (";
    // Columns a and b yield the quoted names joined as (a,b); an empty list would leave "()",
    // which is not valid SQL, so pass at least one.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ",";
        sql += dialect.quoteIdentifier(columns[i]);
    }
    return sql + ")";
}

std::string IndexExtensions::dropIndexStatement(const engine::SqlDialect& dialect, const std::string& indexName) {
    // Quoted exactly as in the create statement, since a random UUID contains hyphens and may
    // start with a digit.
    return "DROP INDEX " + dialect.quoteIdentifier(indexName);
}

}  // namespace ostrel::platform::data::local::common::db
