/*
 * Checks how private temporary files and folders are named, placed and refused. Each test points
 * the variable for the temporary folder at a folder of its own before the first call, so that what
 * is created can be found there and counted.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/fs/TempFiles.h"
#include "base/sys/Platform.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qev::test::ScopedEnv;
using qev::test::TempDir;

// The variable that names the temporary folder: Windows reads TMP first.
const char* const kTempVariable = base::sys::WINDOWS ? "TMP" : "TMPDIR";

TEST(TempFiles, NewOwnerOnlyFilesAndFoldersInTheTemporaryFolder) {
    TempDir dir;
    ScopedEnv tmp(kTempVariable, dir.path().string());
    const auto first = base::fs::createPrivateTempFile("qev-truststore-", ".pem");
    const auto second = base::fs::createPrivateTempFile("qev-truststore-", ".pem");
    EXPECT_NE(first, second);
    for (const auto& file : {first, second}) {
        EXPECT_EQ(file.parent_path(), dir.path());
        EXPECT_TRUE(file.filename().string().starts_with("qev-truststore-")) << file;
        EXPECT_EQ(file.extension(), ".pem");
        // Six characters stand between prefix and suffix: 15 + 6 + 4 makes 25 for this name.
        EXPECT_EQ(file.filename().string().size(), std::string("qev-truststore-XXXXXX.pem").size()) << file;
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(fs::file_size(file), 0u);
        if (!base::sys::WINDOWS) {
            EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write) << file;
        }
    }
    const auto folder = base::fs::createPrivateTempFolder("qev-db-");
    EXPECT_EQ(folder.parent_path(), dir.path());
    EXPECT_TRUE(fs::is_directory(folder));
    if (!base::sys::WINDOWS) {
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    }
}

TEST(TempFiles, NamesThatLeaveTheFolderAreRefused) {
    TempDir dir;
    ScopedEnv tmp(kTempVariable, dir.path().string());
    EXPECT_THROW(base::fs::createPrivateTempFile("../escape-"), std::invalid_argument);
    EXPECT_THROW(base::fs::createPrivateTempFile("a", "/b"), std::invalid_argument);
    // The explicit length keeps the null byte inside the view; built from the bare literal, it
    // would end after "a" and be an acceptable prefix.
    EXPECT_THROW(base::fs::createPrivateTempFile(std::string_view("a\0b", 3)), std::invalid_argument);
    EXPECT_THROW(base::fs::createPrivateTempFolder("x/y"), std::invalid_argument);
    // A refusal has to come before anything is created, so the folder is still empty after all
    // four calls.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(TempFiles, AMissingTemporaryFolderFails) {
    TempDir dir;
    // The folder "none" is never made. The failure is a filesystem_error, unrelated to the
    // invalid_argument of a bad name, so callers can tell the two apart.
    ScopedEnv tmp(kTempVariable, (dir.path() / "none").string());
    EXPECT_THROW(base::fs::createPrivateTempFile("qev-"), fs::filesystem_error);
    EXPECT_THROW(base::fs::createPrivateTempFolder("qev-"), fs::filesystem_error);
}

}  // namespace
