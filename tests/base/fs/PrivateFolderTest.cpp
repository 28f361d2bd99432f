/*
 * Exercises owner-only folders and the exclusive file lock on real paths in a temporary folder.
 * The folder tests make a path, change its mode or kind, call ensurePrivateFolder and then look at
 * the mode, the kept content or the exception. The lock test sets two holders against each other
 * on two threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "base/fs/FileLock.h"
#include "base/fs/PrivateFolder.h"
#include "base/sys/Platform.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Reads the mode of the path itself, not of a link's target. A missing path gives unknown
// permissions, which mask to 07777 and so equal neither 0700 nor 0600.
unsigned modeOf(const fs::path& path) {
    std::error_code error;
    return static_cast<unsigned>(fs::symlink_status(path, error).permissions() & fs::perms::mask);
}

// Windows has no mode bits: there the folders are checked for being made and kept, and a file is still refused.
TEST(PrivateFolder, CreatesOwnerOnlyFoldersAndTightensOrRefusesExistingOnes) {
    qev::test::TempDir dir;
    const fs::path made = dir.path() / "a" / "b";
    base::fs::ensurePrivateFolder(made);
    EXPECT_TRUE(fs::is_directory(made));
    if (!base::sys::WINDOWS) {
        EXPECT_EQ(modeOf(made), 0700u);
    }

    const fs::path open = dir.path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms::all);
    dir.write("open/kept", "x");
    base::fs::ensurePrivateFolder(open);
    EXPECT_EQ(qev::test::readFile(open / "kept"), "x");
    if (!base::sys::WINDOWS) {
        EXPECT_EQ(modeOf(open), 0700u);
    }

    dir.write("file", "x");
    EXPECT_THROW(base::fs::ensurePrivateFolder(dir.path() / "file"), std::runtime_error);
    EXPECT_THROW(base::fs::ensurePrivateFolder(dir.path() / "file" / "below"), std::runtime_error);
}

TEST(PrivateFolder, ALinkToAFolderIsRefused) {
    qev::test::TempDir dir;
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    fs::create_directory_symlink(folder, dir.path() / "link");
    EXPECT_THROW(base::fs::ensurePrivateFolder(dir.path() / "link"), std::runtime_error);
}

// A second holder waits until the first lets go.
TEST(FileLock, IsExclusiveBetweenHolders) {
    qev::test::TempDir dir;
    const fs::path lockFile = dir.path() / ".lock";
    auto first = std::make_unique<base::fs::FileLock>(lockFile);
    if (!base::sys::WINDOWS) {
        EXPECT_EQ(modeOf(lockFile), 0600u);
    }
    // The lock lives only inside the lambda, so the future becomes ready once the second holder
    // has both got the lock and let it go.
    auto second = std::async(std::launch::async, [lockFile] { base::fs::FileLock lock(lockFile); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // This must come before get(), which would otherwise wait forever for a lock that this thread
    // still holds.
    first.reset();
    second.get();
}

}  // namespace
