#include <gtest/gtest.h>

#include <filesystem>

#include "base/fs/UserFiles.h"
#include "base/sys/Platform.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using qev::test::ScopedEnv;

// On Windows the user's folder is USERPROFILE (HOME does not count there), else the profile folder of the user's
// account. The POSIX form: UserFiles.HomeFolderFromHomeElseThePasswordDatabase.
TEST(HomeFolder, OnWindowsFromUserProfileElseTheAccountsProfileFolder) {
    if (!base::sys::WINDOWS) GTEST_SKIP() << "USERPROFILE is Windows's";
    ScopedEnv other("HOME", "C:\\elsewhere");
    {
        ScopedEnv profile("USERPROFILE", "C:\\Users\\someone");
        EXPECT_EQ(base::fs::homeFolder(), fs::path("C:\\Users\\someone"));
    }
    for (const auto& value : {std::optional<std::string>(""), std::optional<std::string>()}) {
        ScopedEnv profile("USERPROFILE", value);
        const auto home = base::fs::homeFolder();
        ASSERT_TRUE(home);
        EXPECT_TRUE(home->is_absolute()) << *home;
        EXPECT_TRUE(fs::is_directory(*home)) << *home;
        EXPECT_NE(*home, fs::path("C:\\elsewhere"));
    }
}

}  // namespace
