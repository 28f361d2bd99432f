/*
 * Writes a file in three pieces, one of them empty, closes it and reads it back, for a new path
 * and an existing one, then checks that paths where no file can be made give no writer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/fs/OutputFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputFile, WritesInOrderAndTruncatesWhatWasThere) {
    qev::test::TempDir dir;
    const auto existing = dir.write("existing", "a much longer earlier content");
    for (const auto& path : {dir.path() / "new", existing}) {
        auto out = base::fs::OutputFile::create(path);
        ASSERT_TRUE(out) << path;
        EXPECT_TRUE(out->write("first ", 6));
        EXPECT_TRUE(out->write("", 0));
        EXPECT_TRUE(out->write("second", 6));
        EXPECT_TRUE(out->close());
        // The 12 bytes replace 29 in the existing file, so without truncation 17 old bytes would
        // follow.
        EXPECT_EQ(qev::test::readFile(path), "first second") << path;
    }
    // A folder, or a file below a missing folder, cannot be made.
    EXPECT_FALSE(base::fs::OutputFile::create(dir.path()));
    EXPECT_FALSE(base::fs::OutputFile::create(dir.path() / "missing" / "file"));
}

}  // namespace
