#include <gtest/gtest.h>

#include <filesystem>

#include "LocalDbTestSupport.h"

using namespace localdb_test;

namespace {

std::string journalMode(ds::CatalogDatabase& database) {
    const auto modes = strings(database, "PRAGMA journal_mode");
    return modes.empty() ? "" : modes.front();
}

}  // namespace

// Whatever the file was before, actions run in the write-ahead mode with foreign keys on; a file already in that
// mode keeps the connection of its schema step (its log is not removed and made again), and closing folds the log.
TEST(StartupDatabase, ActionsRunInTheWriteAheadModeOnNewAndExistingFiles) {
    struct Case {
        const char* name;
        bool existing;  // the file was made, written and closed before
    };
    for (const Case& c : {Case{"new file", false}, Case{"existing file", true}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder.file("catalog.db");
        if (c.existing) {
            auto first = openFile(path);
            properties(first).put("k", "v");
            first->close();
            ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
        }
        auto database = openFile(path);
        // The schema step's connection of a file in the write-ahead mode stays open, and its log with it.
        EXPECT_EQ(std::filesystem::exists(path + "-wal"), c.existing);
        EXPECT_EQ(journalMode(*database), "wal");
        EXPECT_EQ(count(*database, "PRAGMA foreign_keys"), 1);
        properties(database).put("k2", "v2");
        EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
        if (c.existing) {
            EXPECT_EQ(properties(database).get("k"), std::optional<std::string>("v"));
        }
        database->close();
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        auto reopened = openFile(path);
        EXPECT_EQ(properties(reopened).get("k2"), std::optional<std::string>("v2"));
        reopened->close();
    }
}
