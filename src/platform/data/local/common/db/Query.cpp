/*
 * Assembles a SELECT statement and its bound values from a Query. The text and the values are
 * built separately, so sql and parameters must keep the same order of placeholders.
 */
#include "platform/data/local/common/db/Query.h"

#include <stdexcept>

namespace ostrel::platform::data::local::common::db {

std::string quoteIdentifier(const std::string& name) {
    return engine::SqlDialect{"sqlite"}.quoteIdentifier(name);
}

Query Query::where(const std::string& column, const std::string& op, Value value) const {
    static const std::vector<std::string> operators{"=", "<>", "<", "<=", ">", ">="};
    bool known = false;
    for (const auto& o : operators) known = known || o == op;
    // An operator cannot be bound as a parameter and goes into the text as it stands, hence the
    // fixed list.
    if (!known) throw std::invalid_argument("requirement failed: unsupported operator " + op);
    Query query = *this;
    query.conditions.push_back(quoteIdentifier(column) + " " + op + " ?");
    query.params.push_back(std::move(value));
    return query;
}

std::string Query::sql() const {
    std::string sql = "SELECT ";
    if (columns.empty()) {
        sql += "*";
    } else {
        for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + quoteIdentifier(columns[i]);
    }
    sql += " FROM " + quoteIdentifier(table);
    // The parentheses keep an OR inside one condition from regrouping the others.
    for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i ? " AND (" : " WHERE (") + conditions[i] + ")";
    if (orderBy) sql += " ORDER BY " + quoteIdentifier(*orderBy);
    if (limit) sql += " LIMIT ?";
    return sql;
}

std::vector<Value> Query::parameters() const {
    auto all = params;
    // LIMIT is the last placeholder: two one-value conditions and a limit of 10 give three values,
    // 10 last.
    if (limit) all.emplace_back(*limit);
    return all;
}

}  // namespace ostrel::platform::data::local::common::db
