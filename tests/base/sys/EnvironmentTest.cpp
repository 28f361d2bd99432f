#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/fs/Utf8Path.h"
#include "base/sys/ChildProcess.h"
#include "base/sys/CommandLine.h"
#include "base/sys/Environment.h"
#include "base/sys/Platform.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace environment_test {

namespace {

namespace fs = std::filesystem;
using base::sys::environmentPath;
using base::sys::environmentValue;

const std::string LETTERS = "Zoé Ж Łukasz Straße";

// A value set as UTF-8 reads back byte for byte, as text and as the path of the system; an empty value is set but
// names no path, and a removed one is gone.
TEST(Environment, ValuesBeyondAsciiReadBackByteForByte) {
    qev::test::ScopedEnv scoped("QEV_TEST_LETTERS", LETTERS);
    EXPECT_EQ(environmentValue("QEV_TEST_LETTERS"), LETTERS);
    EXPECT_EQ(environmentPath("QEV_TEST_LETTERS"), base::fs::pathFromUtf8(LETTERS));

    scoped.set("");
    EXPECT_EQ(environmentValue("QEV_TEST_LETTERS"), "");
    EXPECT_EQ(environmentPath("QEV_TEST_LETTERS"), std::nullopt);

    scoped.set(std::nullopt);
    EXPECT_EQ(environmentValue("QEV_TEST_LETTERS"), std::nullopt);
    EXPECT_EQ(environmentPath("QEV_TEST_LETTERS"), std::nullopt);
}

// A child gets the process's values and its own extra ones with their letters, and its command line keeps them: it
// makes a folder of each name.
TEST(Environment, AChildGetsTheLettersOfItsVariablesAndArguments) {
    qev::test::TempDir dir;
    qev::test::ScopedEnv scoped("QEV_TEST_INHERITED", LETTERS);
    const std::string folder = dir.path().string();
    base::sys::ChildLaunch launch;
    if (base::sys::WINDOWS) {
        launch.argv = base::sys::cmdArguments("mkdir \"" + folder + "\\%QEV_TEST_INHERITED%\" \"" + folder +
                                              "\\%QEV_TEST_EXTRA%\" \"" + folder + "\\Жук\"");
    } else {
        launch.argv = {"/bin/sh", "-c", "mkdir \"$0/$QEV_TEST_INHERITED\" \"$0/$QEV_TEST_EXTRA\" \"$0/$1\"", folder,
                       "Жук"};
    }
    launch.extraEnvironment = {{"QEV_TEST_EXTRA", "Café"}};
    launch.standardOutputFile = dir.write("out.txt", "");
    ASSERT_EQ(base::sys::runAndWait(launch), 0);
    for (const std::string& name : {LETTERS, std::string("Café"), std::string("Жук")}) {
        EXPECT_TRUE(fs::is_directory(dir.path() / base::fs::pathFromUtf8(name))) << name;
    }
}

}  // namespace

}  // namespace environment_test
