#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/common/db/GatheredWrites.h"

namespace gathered_writes_test {

using namespace localdb_test;

namespace {

// A connection through the gathering layer, in the write-ahead mode, syncing as the catalogs do.
std::unique_ptr<SQLite::Database> gathering(const std::string& path) {
    auto database = std::make_unique<SQLite::Database>(path.c_str(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                       5000, db::gatheringFileLayer());
    database->exec("PRAGMA journal_mode=WAL");
    database->exec("PRAGMA synchronous=NORMAL");
    database->exec("CREATE TABLE IF NOT EXISTS T (K INTEGER PRIMARY KEY, V BLOB)");
    return database;
}

// A connection of SQLite's own default layer, reading what the file holds for every other process.
std::unique_ptr<SQLite::Database> plain(const std::string& path) {
    return std::make_unique<SQLite::Database>(path.c_str(), SQLite::OPEN_READWRITE, 5000);
}

// Bytes that differ in every page, so that a page read from the wrong place shows.
std::vector<char> pattern(std::size_t size, int seed) {
    std::vector<char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096 + seed) & 0xff);
    return bytes;
}

void put(SQLite::Database& database, int key, const std::vector<char>& bytes) {
    SQLite::Statement insert(database, "INSERT OR REPLACE INTO T (K, V) VALUES (?, ?)");
    insert.bind(1, key);
    insert.bind(2, bytes.data(), static_cast<int>(bytes.size()));
    insert.exec();
}

std::vector<char> get(SQLite::Database& database, int key) {
    SQLite::Statement select(database, "SELECT V FROM T WHERE K = ?");
    select.bind(1, key);
    if (!select.executeStep()) return {};
    const auto column = select.getColumn(0);
    const auto* data = static_cast<const char*>(column.getBlob());
    return std::vector<char>(data, data + column.getBytes());
}

// Exits with 0 when a commit of 1 MiB fails while the process may write no file past 256 KiB, with 1 when it
// reports success.
[[noreturn]] void commitWithTheLogLimited(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    auto writer = gathering(path);
    rlimit limit{256 * 1024, 256 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool committed = true;
    try {
        put(*writer, 1, pattern(1024 * 1024, 5));
    } catch (const SQLite::Exception&) {
        committed = false;
    }
    std::_Exit(committed ? 1 : 0);
}

}  // namespace

// A file reads as a database when this process may read it and it begins as one: not a text, an empty file, a folder,
// a missing file, nor (but as root) a database file of mode 0000.
TEST(GatheredWrites, AFileReadsAsADatabaseWhenThisProcessMayReadOne) {
    TempFolder folder;
    {
        auto made = gathering(folder.file("made.db"));
        put(*made, 1, pattern(100, 1));
    }
    gathering(folder.file("closed.db")).reset();
    std::filesystem::permissions(folder.path() / "closed.db", std::filesystem::perms::none);
    writeFile(folder.file("text.db"), "not a database");
    writeFile(folder.file("empty.db"), "");
    std::filesystem::create_directory(folder.path() / "folder.db");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"made.db", true},    {"closed.db", ::geteuid() == 0}, {"text.db", false}, {"empty.db", false},
        {"folder.db", false}, {"missing.db", false},
    };
    for (const auto& [name, reads] : cases) EXPECT_EQ(db::readsAsDatabase(folder.file(name)), reads) << name;
}

TEST(GatheredWrites, ACommitIsWholeForOtherConnectionsAsSoonAsItReturns) {
    TempFolder folder;
    const auto path = folder.file("gathered.db");
    auto writer = gathering(path);
    auto reader = plain(path);
    // Larger than one gathered write, and in a transaction that spills pages to the log before its commit.
    writer->exec("PRAGMA cache_size=-64");
    const auto first = pattern(3 * db::gatheredWriteBytes + 777, 1);
    const auto second = pattern(600 * 1024, 2);
    writer->exec("BEGIN");
    put(*writer, 1, first);
    put(*writer, 2, second);
    // Not committed: nothing of it for another connection.
    EXPECT_TRUE(get(*reader, 1).empty());
    writer->exec("COMMIT");
    EXPECT_EQ(get(*reader, 1), first);
    EXPECT_EQ(get(*reader, 2), second);
    // A small commit after a large one, and a replaced value: each whole at once.
    for (int round = 0; round < 20; ++round) {
        const auto small = pattern(100 + round * 517, round + 3);
        put(*writer, 3, small);
        ASSERT_EQ(get(*reader, 3), small) << "round " << round;
    }
    // Pages that a checkpoint copies are in the database file before the log is started over.
    writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const auto third = pattern(2 * db::gatheredWriteBytes, 4);
    put(*writer, 1, third);
    writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    writer.reset();
    reader.reset();
    auto fresh = plain(path);
    EXPECT_EQ(get(*fresh, 1), third);
    EXPECT_EQ(get(*fresh, 2), second);
    EXPECT_EQ(fresh->execAndGet("PRAGMA integrity_check").getString(), "ok");
}

TEST(GatheredWrites, ACheckpointOfAnotherConnectionCopiesWhatWasGathered) {
    TempFolder folder;
    const auto path = folder.file("checkpoint.db");
    auto writer = gathering(path);
    auto folder2 = gathering(path);
    std::vector<std::vector<char>> values;
    for (int key = 0; key < 8; ++key) {
        values.push_back(pattern(150 * 1024 + key * 4096, key));
        put(*writer, key, values.back());
        // Folded by the other connection while the writer goes on.
        if (key % 3 == 2) folder2->exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
    folder2->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    writer.reset();
    folder2.reset();
    auto fresh = plain(path);
    for (int key = 0; key < 8; ++key) EXPECT_EQ(get(*fresh, key), values[static_cast<std::size_t>(key)]);
    EXPECT_EQ(fresh->execAndGet("PRAGMA integrity_check").getString(), "ok");
}

// A log grows to 64 KiB first, doubles up to 1 MiB and then grows by whole MiB.
TEST(GatheredWrites, ALogGrowsToSizesThatDoubleUpToAMebibyteAndThenByMebibytes) {
    constexpr std::int64_t kib = 1 << 10;
    constexpr std::int64_t mib = 1 << 20;
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {1, 64 * kib},          {32, 64 * kib},         {64 * kib, 64 * kib}, {64 * kib + 1, 128 * kib},
        {200 * kib, 256 * kib}, {512 * kib, 512 * kib}, {600 * kib, mib},     {mib, mib},
        {mib + 1, 2 * mib},     {5 * mib - 7, 5 * mib}, {5 * mib, 5 * mib},   {5 * mib + 1, 6 * mib},
    };
    for (const auto& [end, grown] : cases) EXPECT_EQ(db::grownLogSize(end), grown) << "end " << end;
}

// The log grows in blocks of zeros ahead of its frames. A copy of the files taken while the writer still has them
// open, as a crash leaves them (no checkpoint, no index of the log), holds every commit and nothing after the last
// frame: for logs that end short of a block, across one, and that started over after a checkpoint.
TEST(GatheredWrites, ALogGrownAheadOfItsFramesRecoversEveryCommit) {
    struct Case {
        const char* name;
        int commits;
        std::size_t valueBytes;
        bool startOver;  // a checkpoint folds the log and the next commits write it from its start
    };
    const Case cases[] = {
        {"one small commit", 1, 100, false},
        {"short of a block", 20, 3000, false},
        {"across blocks", 40, 70 * 1024, false},
        {"started over", 30, 50 * 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder.file("grown.db");
        auto writer = gathering(path);
        std::vector<std::vector<char>> values;
        for (int key = 0; key < c.commits; ++key) {
            if (c.startOver && key == c.commits / 2) writer->exec("PRAGMA wal_checkpoint(RESTART)");
            values.push_back(pattern(c.valueBytes, key));
            put(*writer, key, values.back());
        }
        const auto log = std::filesystem::file_size(path + "-wal");
        EXPECT_GT(log, 0u);
        // One of the sizes it grows to.
        EXPECT_EQ(db::grownLogSize(static_cast<std::int64_t>(log)), static_cast<std::int64_t>(log));
        const auto copy = folder.file("copy.db");
        std::filesystem::copy_file(path, copy);
        std::filesystem::copy_file(path + "-wal", copy + "-wal");
        auto recovered = plain(copy);
        EXPECT_EQ(recovered->execAndGet("SELECT COUNT(*) FROM T").getInt(), c.commits);
        for (int key = 0; key < c.commits; ++key) {
            ASSERT_EQ(get(*recovered, key), values[static_cast<std::size_t>(key)]) << "key " << key;
        }
        EXPECT_EQ(recovered->execAndGet("PRAGMA integrity_check").getString(), "ok");
        // The recovered log takes further commits.
        put(*recovered, c.commits, pattern(5000, 99));
        EXPECT_EQ(get(*recovered, c.commits), pattern(5000, 99));
    }
}

// A reader that maps the file, as the catalogs' connections do, reads values over many pages whole, again after the
// pages it let go of were unmapped, and after other connections replaced them, grew the file, folded the log into it
// and shrank it; a read transaction keeps its snapshot while a value it read is replaced and folded.
TEST(GatheredWrites, ReadsThroughTheMappingFollowTheFile) {
    TempFolder folder;
    const auto path = folder.file("mapped.db");
    auto writer = gathering(path);
    auto reader = gathering(path);
    reader->exec("PRAGMA mmap_size=1073741824");
    std::vector<std::vector<char>> values;
    for (int key = 0; key < 3; ++key) {
        values.push_back(pattern((3 << 20) + key * 4096 + 5, key));
        put(*writer, key, values.back());
    }
    writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const auto readAll = [&] {
        for (std::size_t key = 0; key < values.size(); ++key) {
            SCOPED_TRACE(key);
            EXPECT_EQ(get(*reader, static_cast<int>(key)), values[key]);
        }
    };
    readAll();
    readAll();

    values[1] = pattern(2 << 20, 11);
    put(*writer, 1, values[1]);
    values.push_back(pattern(5 << 20, 13));
    put(*writer, 3, values.back());
    readAll();  // the replaced and the new value from the log
    writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    readAll();  // from the grown file

    reader->exec("BEGIN");
    EXPECT_EQ(get(*reader, 0), values[0]);
    const auto replaced = pattern(3 << 20, 17);
    put(*writer, 0, replaced);
    writer->exec("PRAGMA wal_checkpoint(PASSIVE)");
    EXPECT_EQ(get(*reader, 0), values[0]);
    reader->exec("COMMIT");
    values[0] = replaced;
    readAll();

    writer->exec("DELETE FROM T WHERE K = 3");
    values.pop_back();
    writer->exec("VACUUM");
    writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    readAll();  // from the shrunk file
    EXPECT_EQ(reader->execAndGet("PRAGMA integrity_check").getString(), "ok");
}

// A write that the file system refuses fails the commit that gathered it, never later and never silently.
TEST(GatheredWritesDeathTest, ARefusedWriteFailsItsCommit) {
    TempFolder folder;
    const auto path = folder.file("full.db");
    gathering(path).reset();
    EXPECT_EXIT(commitWithTheLogLimited(path), ::testing::ExitedWithCode(0), "");
    // Nothing of the refused commit is in the file.
    auto fresh = plain(path);
    EXPECT_TRUE(get(*fresh, 1).empty());
    EXPECT_EQ(fresh->execAndGet("PRAGMA integrity_check").getString(), "ok");
}

}  // namespace gathered_writes_test
