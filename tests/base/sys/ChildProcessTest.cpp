#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/sys/ChildProcess.h"
#include "base/sys/CommandLine.h"
#include "base/sys/Platform.h"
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

// cmd.exe runs the line as written: a quoted path keeps its blanks and shell characters, and a quoted variable's
// value goes in as it is (without a name between percent signs: wine's cmd.exe expands a value once more, Windows's
// does not).
TEST(ChildProcess, CmdRunsItsLineAsWritten) {
    if (!base::sys::WINDOWS) GTEST_SKIP() << "cmd.exe is the Windows shell";
    qev::test::TempDir dir;
    const fs::path folder = dir.path() / "a & b (1) ^x";
    fs::create_directory(folder);
    const fs::path written = folder / "out.txt";
    const fs::path out = dir.write("stdout.txt", "");
    base::sys::ChildLaunch launch;
    launch.argv = base::sys::cmdArguments("echo \"%QEV_CHILD_VALUE%\"> \"" + written.string() + "\"& exit 7");
    launch.extraEnvironment = {{"QEV_CHILD_VALUE", "x=y 100% (z) & ^w"}};
    launch.standardOutputFile = out;
    EXPECT_EQ(base::sys::runAndWait(launch), 7);
    EXPECT_EQ(qev::test::readFile(written), "\"x=y 100% (z) & ^w\"\r\n");
}

}  // namespace
