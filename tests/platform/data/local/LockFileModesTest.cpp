// The lock files beside a catalog file take its mode, whatever the umask of the process that made them: whoever may
// write the catalog may mark its readers and record its writers beside those of the other users.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "LocalDbTestSupport.h"
#include "base/fs/RangeLockFile.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"
#include "support/OtherUser.h"

namespace lock_file_modes_test {

using namespace localdb_test;

namespace {

#ifndef _WIN32
namespace fs = std::filesystem;

// The process's umask, set for the life of the object.
class UmaskSet {
public:
    explicit UmaskSet(mode_t mask) : earlier_(::umask(mask)) {}
    ~UmaskSet() { ::umask(earlier_); }
    UmaskSet(const UmaskSet&) = delete;
    UmaskSet& operator=(const UmaskSet&) = delete;

private:
    mode_t earlier_;
};

// The permission bits and the owner of a path, as text to compare.
std::string modeAndOwnerOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "missing";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return std::string(mode) + " " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid);
}

// The readers' lock file, the writers' folder and the lock file of this process's writer, made by a reader and a
// writer of a catalog file of the given mode under a umask that would take group and other bits away, have the
// catalog's bits (the folder is searchable by whoever may read the catalog) and its owner. Run as root, the catalog
// belongs to another user, and so do the lock files.
TEST(LockFileModes, TheLockFilesBesideACatalogFileTakeItsMode) {
    struct Case {
        mode_t catalog;
        const char* file;
        const char* folder;
    };
    const std::vector<Case> cases = {
        {0664, "0664", "0775"}, {0666, "0666", "0777"}, {0660, "0660", "0770"}, {0600, "0600", "0700"}};
    for (const auto& mode : cases) {
        SCOPED_TRACE(mode.file);
        TempFolder folder;
        const auto file = folder.path() / "cat.db";
        auto database = openFile(file.string());
        ASSERT_EQ(::chmod(file.c_str(), mode.catalog), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(file.c_str(), 4242, 4243), 0);
        }
        struct stat catalog {};
        ASSERT_EQ(::stat(file.c_str(), &catalog), 0);
        const auto owner = " " + std::to_string(catalog.st_uid) + ":" + std::to_string(catalog.st_gid);
        std::optional<std::string> writer;
        {
            const UmaskSet restrictive(077);
            ds::blob::ReaderLocks readers(*database);
            const auto held = readers.share(readers.ofRun("run"));
            ASSERT_NE(held, nullptr);
            writer = ds::blob::RunWriters::writerFor(*database);
        }
        ASSERT_TRUE(writer);
        const auto writers = folder.path() / ds::blob::RunWriters::WritersFolder;
        EXPECT_EQ(modeAndOwnerOf(folder.path() / ds::blob::ReaderLocks::LockFile), mode.file + owner);
        EXPECT_EQ(modeAndOwnerOf(writers), mode.folder + owner);
        EXPECT_EQ(modeAndOwnerOf(writers / (*writer + ".lock")), mode.file + owner);
        ds::blob::ReaderLocks::releaseAll();
    }
}
#endif

#ifdef __linux__
// A readers' lock file made before its catalog file was widened (chmod) is given the catalog's bits when the catalog
// is opened again by a process that may change it (its owner, or root). One that may not (as root, another user: a
// thread of its own) leaves it as it is and tells the log once, naming the file and what it means.
TEST(LockFileModes, ALockFileNarrowerThanItsWidenedCatalogFileIsWidenedAsTheCatalogOpens) {
    TempFolder folder;
    const auto file = folder.path() / "cat.db";
    const auto lockFile = folder.path() / ds::blob::ReaderLocks::LockFile;
    auto database = openFile(file.string());
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    {
        ds::blob::ReaderLocks readers(*database);
        ASSERT_NE(readers.share(readers.ofRun("run")), nullptr);
    }
    ASSERT_EQ(modeAndOwnerOf(lockFile).substr(0, 4), "0600");
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);

    const std::string told = "warning The readers' lock file " + lockFile.string() + " has mode 0600, narrower than " +
                             "the catalog file " + file.string() + " (0664), and this process may not change it: ";
    const auto countOf = [&](const LogCapture& log) {
        int found = 0;
        for (const auto& line : log.lines()) found += line.starts_with(told) ? 1 : 0;
        return found;
    };
    if (const auto why = qev::test::whyNoOtherUser(); why.empty()) {
        LogCapture log("com.ostrel.platform.data.local.dataservice.db.blob.ReaderLocks");
        ASSERT_TRUE(qev::test::asOtherUser([&] {
            for (int opened = 0; opened < 2; ++opened) ds::blob::ReaderLocks readers(*database);
        })) << "the thread could not become another user";
        EXPECT_EQ(modeAndOwnerOf(lockFile).substr(0, 4), "0600");
        EXPECT_EQ(countOf(log), 1) << ::testing::PrintToString(log.lines());
    } else {
        std::cout << "Not as another user: " << why << "\n";
    }

    LogCapture log("com.ostrel.platform.data.local.dataservice.db.blob.ReaderLocks");
    auto again = openFile(file.string());
    EXPECT_EQ(modeAndOwnerOf(lockFile).substr(0, 4), "0664");
    EXPECT_EQ(countOf(log), 0);
    again->close();
    database->close();
    ds::blob::ReaderLocks::releaseAll();
}

// A user who may read a catalog file and its readers' lock file, but write neither, marks its readers for the other
// processes (an opening of the test's own stands for one), and never takes a key to delete rows. Run as root, that
// user is another (a thread of its own) of files of mode 0644; run as another, the owner of files of mode 0444.
TEST(LockFileModes, AUserWhoMayOnlyReadTheCatalogMarksItsReaders) {
    TempFolder folder;
    const auto file = folder.path() / "cat.db";
    const auto lockFile = folder.path() / ds::blob::ReaderLocks::LockFile;
    auto database = openFile(file.string());
    const bool root = qev::test::whyNoOtherUser().empty();
    const mode_t mode = root ? 0644 : 0444;
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    const auto other = base::fs::RangeLockFile::open(lockFile, file);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(::chmod(lockFile.c_str(), mode), 0);
    std::vector<std::string> seen;
    const auto read = [&] {
        ds::blob::ReaderLocks readers(*database);
        const auto key = readers.ofRun("read");
        const auto held = readers.share(key);
        seen.push_back(held ? "held" : "not held");
        seen.push_back(other->tryExclusive(key.byte) ? "not told" : "told to the other process");
        seen.push_back(readers.tryDelete(readers.ofRun("replaced")) ? "taken to delete" : "not taken to delete");
    };
    if (root) {
        ASSERT_TRUE(qev::test::asOtherUser(read)) << "the thread could not become another user";
    } else {
        read();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"held", "told to the other process", "not taken to delete"}));
    ds::blob::ReaderLocks readers(*database);
    EXPECT_TRUE(other->tryExclusive(readers.ofRun("replaced").byte)) << "no other opening holds it";
    EXPECT_TRUE(other->tryExclusive(readers.ofRun("read").byte)) << "the reader let go";
    database->close();
    ds::blob::ReaderLocks::releaseAll();
}
#endif

}  // namespace

}  // namespace lock_file_modes_test
