#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"

namespace ostrel::platform::data::local::common::db {

// A query over one table, built from quoted identifiers and bound parameters only.
struct Query {
    std::string table;                    // the table name, unquoted
    std::vector<std::string> columns;     // selected columns, unquoted; empty selects all
    std::vector<std::string> conditions;  // SQL conditions with "?" placeholders, joined with AND
    std::vector<Value> params;            // the values of the placeholders, in order
    std::optional<std::string> orderBy;   // a column, ascending
    std::optional<std::int64_t> limit;

    // Adds a condition "<column> <op> ?"; `op` is one of =, <>, <, <=, >, >=.
    Query where(const std::string& column, const std::string& op, Value value) const;
    // The SELECT statement and its parameters.
    std::string sql() const;
    std::vector<Value> parameters() const;
};

// An identifier in double quotes, every '"' doubled.
std::string quoteIdentifier(const std::string& name);

}  // namespace ostrel::platform::data::local::common::db
