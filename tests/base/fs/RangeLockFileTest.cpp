#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "base/fs/RangeLockFile.h"
#include "support/OtherUser.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using base::fs::RangeLockFile;

// Two openings of one file, as two processes: shared locks of a byte go together, an exclusive one goes alone, and
// bytes apart never meet. The file goes only once no opening holds it.
TEST(RangeLockFile, OpeningsShareOrExcludeEachOtherByTheByte) {
    qev::test::TempDir dir;
    const auto file = dir.path() / "readers";
    const std::uint64_t byte = RangeLockFile::FirstByte + 12345;
    const std::uint64_t high = RangeLockFile::EndByte - 1;
    {
        auto reader = RangeLockFile::open(file);
        auto writer = RangeLockFile::open(file);
        ASSERT_NE(reader, nullptr);
        ASSERT_NE(writer, nullptr);
        EXPECT_TRUE(reader->tryShared(byte));
        EXPECT_TRUE(writer->tryShared(byte));
        writer->unlock(byte);
        EXPECT_FALSE(writer->tryExclusive(byte));
        EXPECT_TRUE(writer->tryExclusive(byte + 1));
        EXPECT_TRUE(writer->tryExclusive(high));
        EXPECT_FALSE(reader->tryShared(high));
        reader->unlock(byte);
        EXPECT_TRUE(writer->tryExclusive(byte));
        EXPECT_FALSE(reader->tryShared(byte));
        EXPECT_FALSE(RangeLockFile::removeIfUnused(file));
        writer.reset();  // its locks go with it
        EXPECT_TRUE(reader->tryShared(byte));
        EXPECT_TRUE(reader->tryShared(high));
        EXPECT_FALSE(RangeLockFile::removeIfUnused(file));
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(RangeLockFile::removeIfUnused(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(RangeLockFile::removeIfUnused(file));
}

#ifndef _WIN32
// A process that ends lets go of its locks, however it ended.
TEST(RangeLockFile, AProcessThatEndsLetsGoOfItsLocks) {
    qev::test::TempDir dir;
    const auto file = dir.path() / "readers";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        auto locks = RangeLockFile::open(file);
        const char held = locks && locks->tryShared(RangeLockFile::FirstByte) ? 1 : 0;
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);
    auto writer = RangeLockFile::open(file);
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->tryExclusive(RangeLockFile::FirstByte));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(writer->tryExclusive(RangeLockFile::FirstByte));
    ::close(ready[0]);
    ::close(ready[1]);
}
#endif

#ifdef __linux__
// A user who may read the lock file but not write it opens it for reading: its shared locks hold against every other
// opening, and it never takes an exclusive one. In a folder that it may not write, a missing file is no opening.
// Run as root, the reader is another user (a thread of its own) of a file of mode 0644; run as another, the owner of
// a file of mode 0444.
TEST(RangeLockFile, AUserWhoMayOnlyReadTheFileTakesSharedLocksOnly) {
    qev::test::TempDir dir;
    const bool root = qev::test::whyNoOtherUser().empty();
    const auto file = dir.path() / "readers";
    auto writer = RangeLockFile::open(file);
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->readOnly());
    using P = fs::perms;
    struct Writable {
        fs::path folder;
        ~Writable() { fs::permissions(folder, P::owner_all); }
    } writable{dir.path()};
    fs::permissions(dir.path(),
                    P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec);
    fs::permissions(file, root ? P::owner_read | P::owner_write | P::group_read | P::others_read
                               : P::owner_read | P::group_read | P::others_read);
    const std::uint64_t byte = RangeLockFile::FirstByte + 99;
    std::vector<std::string> seen;
    const auto read = [&] {
        auto reader = RangeLockFile::open(file);
        if (!reader) {
            seen.push_back("not opened");
            return;
        }
        seen.push_back(reader->readOnly() ? "read only" : "read and write");
        seen.push_back(reader->tryShared(byte) ? "shared" : "no shared lock");
        seen.push_back(writer->tryExclusive(byte) ? "the writer took it" : "held against the writer");
        seen.push_back(reader->tryExclusive(byte + 1) ? "exclusive" : "no exclusive lock");
        seen.push_back(RangeLockFile::open(dir.path() / "missing") ? "made" : "none made");
    };
    if (root) {
        ASSERT_TRUE(qev::test::asOtherUser(read)) << "the thread could not become another user";
    } else {
        read();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"read only", "shared", "held against the writer", "no exclusive lock",
                                              "none made"}));
    // The reader's locks went with it.
    EXPECT_TRUE(writer->tryExclusive(byte));
}
#endif

}  // namespace
