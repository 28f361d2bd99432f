#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/sys/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child runs in its folder with its extra variable, writes its standard output to the file and its status
// comes back; a signal ends it with 128 plus the signal's number.
TEST(ChildProcess, RunsInItsFolderWithItsVariableAndReturnsTheStatus) {
    qev::test::TempDir dir;
    const fs::path out = dir.write("out.txt", "old content that is replaced");
    fs::create_directory(dir.path() / "work");
    base::sys::ChildLaunch launch;
    launch.argv = {"/bin/sh", "-c", "pwd; printf '%s|' \"$QEV_CHILD_VALUE\" \"$1\"; exit 7", "sh", "a b;c"};
    launch.workingFolder = dir.path() / "work";
    launch.extraEnvironment = {{"QEV_CHILD_VALUE", "x=y z"}};
    launch.standardOutputFile = out;
    EXPECT_EQ(base::sys::runAndWait(launch), 7);
    EXPECT_EQ(slurp(out), fs::canonical(dir.path() / "work").string() + "\nx=y z|a b;c|");

    launch.argv = {"/bin/sh", "-c", "kill -TERM $$"};
    EXPECT_EQ(base::sys::runAndWait(launch), 128 + 15);
    launch.argv = {(dir.path() / "missing").string()};
    EXPECT_THROW(base::sys::runAndWait(launch), std::runtime_error);
    launch.argv.clear();
    EXPECT_THROW(base::sys::runAndWait(launch), std::invalid_argument);
}

}  // namespace
