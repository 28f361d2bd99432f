// The lock files beside a catalog file take its mode, whatever the umask of the process that made them: whoever may
// write the catalog may mark its readers and record its writers beside those of the other users.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LocalDbTestSupport.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/db/blob/RunWriters.h"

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

}  // namespace

}  // namespace lock_file_modes_test
