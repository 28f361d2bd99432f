#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/fs/LivenessLock.h"
#include "base/sys/Platform.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using base::fs::LivenessLock;

// A lock is held while its holder lives and lets go with it, however it ended; an unheld lock file can be removed.
TEST(LivenessLock, HeldWhileItsHolderLivesAndFreeAfter) {
    qev::test::TempDir dir;
    const auto file = dir.path() / "writer.lock";
    EXPECT_FALSE(LivenessLock::held(file));  // no file: nobody holds it
    {
        const auto lock = LivenessLock::acquire(file);
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(LivenessLock::held(file));
        EXPECT_EQ(LivenessLock::acquire(file), nullptr);
        EXPECT_FALSE(LivenessLock::removeIfUnheld(file));
        if (!base::sys::WINDOWS) {
            EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(LivenessLock::held(file));

    // A holder that ends without letting go (a kill) leaves a file that nobody holds; Windows has no fork, and its
    // system closes a process's handles, the lock's among them, as the destructor above does.
#ifndef _WIN32
    const pid_t child = ::fork();
    if (child == 0) {
        const auto lock = LivenessLock::acquire(file);
        ::_exit(lock ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(LivenessLock::held(file));
#endif
    EXPECT_TRUE(LivenessLock::removeIfUnheld(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(LivenessLock::removeIfUnheld(file));
}

// A lock file of a fresh name that another process checks and removes in a loop meanwhile (a start's sweep of gone
// writers): an acquisition that waits for such a check always ends holding the lock on the file that its path
// names, however often the file was taken away in between.
TEST(LivenessLock, WaitingAcquisitionHoldsTheFileThatASweeperChecksAndRemoves) {
    qev::test::TempDir dir;
    const auto file = dir.path() / "writer.lock";
    std::atomic<bool> done{false};
    std::thread sweeper([&] {
        while (!done) {
            LivenessLock::removeIfUnheld(file);
            LivenessLock::held(file);
        }
    });
    int lost = 0;
    for (int round = 0; round < 2000; ++round) {
        const auto lock = LivenessLock::acquire(file, LivenessLock::Contended::Wait);
        // Held where the path names it: a check sees it held, and a remover leaves it.
        if (!lock || !LivenessLock::held(file) || LivenessLock::removeIfUnheld(file) || !fs::exists(file)) ++lost;
    }
    done = true;
    sweeper.join();
    EXPECT_EQ(lost, 0) << "of 2000 acquisitions";
}

}  // namespace
