#include <gtest/gtest.h>

#include <filesystem>

#include "base/fs/WritableFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(WritableFolder, AFolderThisProcessCanCreateFilesInAndLeavesItAsItWas) {
    qev::test::TempDir dir;
    const auto file = dir.write("file", "x");
    EXPECT_TRUE(base::fs::canWriteInFolder(dir.path()));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // Neither a file nor a missing folder (nor a folder below a file) takes files.
    for (const auto& path : {file, dir.path() / "missing", file / "below"}) {
        EXPECT_FALSE(base::fs::canWriteInFolder(path)) << path;
    }
}

}  // namespace
