#include "platform/data/local/common/db/IndexExtensions.h"

#include <mutex>
#include <random>

namespace ostrel::platform::data::local::common::db {

std::string randomUuid() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::uint64_t high, low;
    {
        std::lock_guard lock(mutex);
        high = random();
        low = random();
    }
    high = (high & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    low = (low & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;    // variant 1
    static const char* hex = "0123456789abcdef";
    std::string text;
    auto put = [&](std::uint64_t value, int from, int to) {
        for (int i = from; i < to; ++i) text += hex[(value >> (60 - 4 * i)) & 15];
    };
    put(high, 0, 8);
    text += '-';
    put(high, 8, 12);
    text += '-';
    put(high, 12, 16);
    text += '-';
    put(low, 0, 4);
    text += '-';
    put(low, 4, 16);
    return text;
}

std::string IndexExtensions::createIndexStatement(const engine::SqlDialect& dialect, const std::string& indexName,
                                                  const std::string& table, const std::vector<std::string>& columns) {
    std::string sql =
        "CREATE INDEX " + dialect.quoteIdentifier(indexName) + " ON " + dialect.quoteIdentifier(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ",";
        sql += dialect.quoteIdentifier(columns[i]);
    }
    return sql + ")";
}

std::string IndexExtensions::dropIndexStatement(const engine::SqlDialect& dialect, const std::string& indexName) {
    return "DROP INDEX " + dialect.quoteIdentifier(indexName);
}

}  // namespace ostrel::platform::data::local::common::db
