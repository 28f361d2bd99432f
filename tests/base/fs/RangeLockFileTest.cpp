#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "base/fs/RangeLockFile.h"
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

}  // namespace
