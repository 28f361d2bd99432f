#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/sys/Process.h"
#include "support/Polling.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(Process, CurrentExecutableIsThisTestProgram) {
    const fs::path self = base::sys::currentExecutable();
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self));
}

// A detached child gets each argument whole: a path with shell characters is removed as one path, nothing else.
TEST(Process, DetachedChildTakesItsArgumentsLiterally) {
    qev::test::TempDir dir;
    const fs::path folder = dir.path() / "a & b 100%PATH% it's $(x)";
    fs::create_directory(folder);
    const fs::path victim = folder / "qev.old";
    const fs::path neighbour = dir.path() / "a";
    std::ofstream(victim) << "old";
    std::ofstream(neighbour) << "keep";
    base::sys::spawnDetached({"/bin/sh", "-c", "rm -f -- \"$1\"", "sh", victim.string()});
    // The child runs on its own: wait for it, bounded.
    support::pollUntil([&] { return !fs::exists(victim); }, support::BackgroundWorkLimit,
                       std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(neighbour));
    EXPECT_TRUE(fs::exists(folder));
    EXPECT_THROW(base::sys::spawnDetached({(dir.path() / "no-such-program").string()}), std::runtime_error);
    EXPECT_THROW(base::sys::spawnDetached({}), std::invalid_argument);
}

}  // namespace
