/*
 * Reads query results row by row through cursors that hold a database connection while they are
 * open. A mapper turns the current row into a value, next hands it out, and an empty result marks
 * the end. The tests count mapper calls to show that nothing is read ahead, then go through the
 * ways a cursor can stop: its last row, an error, close, a move, or going out of scope. The last
 * test wraps such a cursor in a CursorSource, which makes a stream of byte chunks from blob rows.
 */
#include <gtest/gtest.h>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/RowCursor.h"

using namespace localdb_test;
using base::runtime::Chunk;

namespace {

// A catalog database with table T holding N = 0..rows-1.
std::shared_ptr<ds::CatalogDatabase> numbers(const TempFolder& folder, int rows) {
    auto database = openFile(folder.file("cursor.db"));
    exec(*database, "CREATE TABLE T (N INTEGER)");
    // One transaction around the loop spares a commit for each row.
    database->run<void>(db::transactionally<void>([rows](db::Connection& c) {
        for (int i = 0; i < rows; ++i) c.execute("INSERT INTO T VALUES (?)", {std::int64_t{i}});
    }));
    return database;
}

std::int64_t number(SQLite::Statement& row) {
    return row.getColumn(0).getInt64();
}

}  // namespace

TEST(RowCursor, RowsArePulledOneAtATime) {
    TempFolder folder;
    auto database = numbers(folder, 100);
    int mapped = 0;
    auto rows = database->cursor<std::int64_t>("SELECT N FROM T WHERE N >= ? ORDER BY N", {std::int64_t{10}},
                                               [&](SQLite::Statement& row) {
                                                   ++mapped;
                                                   return number(row);
                                               });
    EXPECT_EQ(mapped, 0);  // opening reads no row
    std::int64_t sum = 0, n = 0;
    while (const auto value = rows.next()) {
        // Both counts grow in step: after the first next each is 1, so the mapper has seen no row
        // beyond the one handed out.
        EXPECT_EQ(mapped, ++n);
        sum += *value;
    }
    EXPECT_EQ(n, 90);
    // The bound value 10 leaves the rows 10 to 99, which is 90 rows with the sum 109 * 90 / 2 =
    // 4905.
    EXPECT_EQ(sum, (10 + 99) * 90 / 2);
    EXPECT_FALSE(rows.next());  // the end stays the end

    auto none = database->cursor<std::int64_t>("SELECT N FROM T WHERE N < 0", {}, number);
    EXPECT_FALSE(none.next());
    auto one = database->cursor<std::int64_t>("SELECT N FROM T WHERE N = 7", {}, number);
    EXPECT_EQ(one.next(), 7);
    EXPECT_FALSE(one.next());
    database->close();
}

TEST(RowCursor, FailuresEndTheRowsAndCloseFreesTheConnection) {
    TempFolder folder;
    auto database = numbers(folder, 4);
    // The second row overflows inside the engine (rowid order: no sorting reads ahead).
    auto failing = database->cursor<std::int64_t>(
        "SELECT CASE WHEN N = 1 THEN abs(-9223372036854775807 - 1) ELSE N END FROM T ORDER BY rowid", {}, number);
    EXPECT_EQ(failing.next(), 0);
    EXPECT_THROW(failing.next(), SQLite::Exception);
    // The error is reported once; after it the cursor behaves as one that reached its end.
    EXPECT_FALSE(failing.next());

    auto mapperFails = database->cursor<std::int64_t>(
        "SELECT N FROM T ORDER BY N", {}, [](SQLite::Statement&) -> std::int64_t { throw std::runtime_error("m"); });
    // An exception of the mapper passes through next unchanged and ends the cursor as an engine
    // error does.
    EXPECT_THROW(mapperFails.next(), std::runtime_error);
    EXPECT_FALSE(mapperFails.next());

    // A statement that cannot be prepared fails when the cursor is opened, not at the first next.
    EXPECT_THROW(database->cursor<std::int64_t>("SELECT N FROM NO_SUCH_TABLE", {}, number), SQLite::Exception);

    auto closing = database->cursor<std::int64_t>("SELECT N FROM T ORDER BY N", {}, number);
    EXPECT_EQ(closing.next(), 0);
    closing.close();
    try {
        // Closed is not the same as ended: next answers empty after the last row but throws after
        // close.
        closing.next();
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "requirement failed: next called on closed cursor");
    }

    // A cursor left in the middle frees its connection when it goes, so closing the database waits for nothing.
    {
        auto left = database->cursor<std::int64_t>("SELECT N FROM T ORDER BY N", {}, number);
        EXPECT_EQ(left.next(), 0);
        // The new cursor takes over the position, so it goes on with row 1, while the old one only
        // reports the end.
        auto moved = std::move(left);
        EXPECT_EQ(moved.next(), 1);
        EXPECT_FALSE(left.next());
    }
    LogCapture log("com.ostrel.platform.data.local.common.db.Database");
    database->close();
    EXPECT_FALSE(log.contains("actions still run"));
    EXPECT_THROW(database->cursor<std::int64_t>("SELECT N FROM T", {}, number), engine::DatabaseClosedException);
}

TEST(CursorSource, ByteRowsAsAPullStream) {
    TempFolder folder;
    auto database = openFile(folder.file("chunks.db"));
    exec(*database, "CREATE TABLE C (I INTEGER, DATA BLOB)");
    // The empty chunk in the middle guards against taking a blob of length zero for the end of the
    // stream.
    const std::vector<Chunk> stored{{std::byte{1}, std::byte{2}, std::byte{255}}, {}, {std::byte{4}, std::byte{5}}};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        exec(*database, "INSERT INTO C VALUES (?, ?)", {static_cast<std::int64_t>(i), stored[i]});
    }
    // Each call runs the query anew, since a source is used up by reading it.
    const auto chunks = [&] {
        return db::CursorSource(
            database->cursor<db::Bytes>("SELECT DATA FROM C ORDER BY I", {}, [](SQLite::Statement& row) {
                const auto data = row.getColumn(0);
                const auto* bytes = static_cast<const std::byte*>(data.getBlob());
                return db::Bytes(bytes, bytes + data.getBytes());
            }));
    };
    auto pieces = chunks();
    std::vector<Chunk> read;
    while (auto chunk = pieces.next()) read.push_back(std::move(*chunk));
    EXPECT_EQ(read, stored);
    EXPECT_FALSE(pieces.next());

    auto whole = chunks();
    EXPECT_EQ(base::runtime::readAll(whole),
              (Chunk{std::byte{1}, std::byte{2}, std::byte{255}, std::byte{4}, std::byte{5}}));
    auto counted = chunks();
    // drain gives the number of bytes, 3 + 0 + 2, not the number of chunks.
    EXPECT_EQ(base::runtime::drain(counted), 5u);
    database->close();
}
