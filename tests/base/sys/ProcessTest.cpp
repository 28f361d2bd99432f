#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "base/sys/CommandLine.h"
#include "base/sys/Platform.h"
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

// A detached child gets each argument whole and its variables: a path with shell characters, handed to the system's
// shell through a variable, is removed as one path, nothing else.
TEST(Process, DetachedChildTakesItsArgumentsLiterally) {
    qev::test::TempDir dir;
    // Wine's cmd.exe expands a variable's value once more (Windows's does not): no name between percent signs there.
    const fs::path folder = dir.path() / (base::sys::WINDOWS ? "a & b 100% it's (x) ^y" : "a & b 100%PATH% it's $(x)");
    fs::create_directory(folder);
    const fs::path victim = folder / "qev.old";
    const fs::path neighbour = dir.path() / "a";
    std::ofstream(victim) << "old";
    std::ofstream(neighbour) << "keep";
    const auto argv = base::sys::WINDOWS ? base::sys::cmdArguments("del \"%QEV_VICTIM%\"")
                                         : std::vector<std::string>{"/bin/sh", "-c", "rm -f -- \"$QEV_VICTIM\""};
    base::sys::spawnDetached(argv, {{"QEV_VICTIM", victim.string()}});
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
