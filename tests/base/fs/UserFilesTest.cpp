/*
 * Checks where the home folder is taken from, and which files count as safely owned. The ownership
 * test runs a table of cases: each builds a file, link or folder in a numbered folder of its own,
 * passes the path to checkSafelyOwned and compares the refusal's reason, or expects no refusal.
 * Cases that depend on being root, or on not being root, are skipped for the other kind of user.
 * Missing files have a test of their own, because the refusal flags them separately.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "base/fs/UserFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using base::fs::checkSafelyOwned;
using qev::test::ScopedEnv;
using qev::test::TempDir;

// Used only in cases that run as root, so it always differs from the user running the test.
constexpr uid_t NOBODY = 65534;

TEST(UserFiles, HomeFolderFromHomeElseThePasswordDatabase) {
    {
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(base::fs::homeFolder(), fs::path("/home/someone"));
    }
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // An empty value must lead to the password entry just as the valueless case does, rather than
    // giving an empty path.
    for (const auto& value : {std::optional<std::string>(""), std::optional<std::string>()}) {
        ScopedEnv home("HOME", value);
        EXPECT_EQ(base::fs::homeFolder(), fs::path(entry->pw_dir));
    }
}

TEST(UserFiles, ReadableFiles) {
    TempDir dir;
    const auto file = dir.write("token", "t");
    EXPECT_TRUE(base::fs::isReadable(file));
    EXPECT_FALSE(base::fs::isReadable(dir.path() / "none"));
}

TEST(UserFiles, TrustsOnlySafelyOwnedFiles) {
    TempDir dir;
    // The effective user decides here, since that is the one whose rights chown and file reads are
    // checked against.
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string name;
        // Makes the file to check below the folder and gives its path.
        std::function<fs::path(const fs::path&)> make;
        std::optional<std::string> reason;  // none: trusted
        bool onlyAsRoot = false;            // needs chown
        bool notAsRoot = false;             // root reads every file
    };
    // The permissions are set last, after the content is written: a mode such as 0400 would keep
    // an ordinary user from opening the file for writing. Folders that already exist are accepted.
    const auto file = [](const fs::path& folder, fs::perms perms) {
        fs::create_directories(folder);
        const auto path = folder / "token";
        std::ofstream(path) << "secret";
        fs::permissions(path, perms);
        return path;
    };
    using P = fs::perms;
    // Each refused case breaks one rule and leaves the rest intact, so the expected reason can
    // come from that rule alone. For example, "group writable" is 0400 | 0020 = 0420, a file its
    // owner can still read.
    const Case cases[] = {
        {"owner only", [&](const fs::path& d) { return file(d, P::owner_read | P::owner_write); }, std::nullopt},
        {"readable by all", [&](const fs::path& d) { return file(d, P::owner_all | P::group_read | P::others_read); },
         std::nullopt},
        {"group writable", [&](const fs::path& d) { return file(d, P::owner_read | P::group_write); },
         "is writable by other users"},
        {"others writable", [&](const fs::path& d) { return file(d, P::owner_read | P::others_write); },
         "is writable by other users"},
        {"symbolic link",
         [&](const fs::path& d) {
             // The target is a plain file that only its owner can read, so the link itself is what
             // gets refused.
             const auto target = file(d / "real", P::owner_read);
             fs::create_symlink(target, d / "link");
             return d / "link";
         },
         "is a symbolic link"},
        {"folder",
         [&](const fs::path& d) {
             fs::create_directories(d / "sub");
             return d / "sub";
         },
         "is not a regular file"},
        {"folder writable by others",
         [&](const fs::path& d) {
             // The file keeps mode 0400 and only its parent is opened to everyone, which shows
             // that the check looks at the folder too.
             const auto path = file(d / "open", P::owner_read);
             fs::permissions(d / "open", P::all);
             return path;
         },
         "is in a folder writable by other users"},
        {"folder is a symbolic link",
         [&](const fs::path& d) {
             file(d / "real", P::owner_read);
             fs::create_directory_symlink(d / "real", d / "linked");
             // The last part of this path is a regular file; the link is one level up, where a
             // check of the file alone would not see it.
             return d / "linked" / "token";
         },
         "is in a folder that is a symbolic link"},
        {"owned by another user",
         [&](const fs::path& d) {
             const auto path = file(d, P::owner_read);
             EXPECT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0);
             return path;
         },
         "belongs to another user", true},
        {"folder owned by another user",
         [&](const fs::path& d) {
             const auto path = file(d / "theirs", P::owner_read);
             EXPECT_EQ(::chown((d / "theirs").c_str(), NOBODY, NOBODY), 0);
             return path;
         },
         "is in a folder that belongs to another user", true},
        {"unreadable", [&](const fs::path& d) { return file(d, P::owner_write); }, "is not readable", false, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        if ((c.onlyAsRoot && !root) || (c.notAsRoot && root)) continue;
        // The index moves on only for cases that run, giving folders "0", "1" and so on, so no
        // case finds the files or modes of an earlier one.
        const auto path = c.make(dir.path() / std::to_string(index++));
        const auto refusal = checkSafelyOwned(path);
        if (!c.reason) {
            // The message is evaluated only when the expectation fails, that is, when a refusal
            // exists, so an empty optional is not dereferenced here.
            EXPECT_EQ(refusal.has_value(), false) << c.name << ": " << refusal->reason;
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(refusal->reason, *c.reason) << c.name;
        // The file exists in each of these cases, so the refusal must not be mistaken for that of
        // an absent file.
        EXPECT_FALSE(refusal->missing) << c.name;
    }
}

TEST(UserFiles, MissingFilesAreToldApart) {
    TempDir dir;
    // In the second path the parent folder is absent as well; that must still be reported as a
    // missing file, not as a fault of the folder.
    for (const auto& path : {dir.path() / "none", dir.path() / "no-folder" / "none"}) {
        const auto refusal = checkSafelyOwned(path);
        ASSERT_TRUE(refusal.has_value()) << path;
        EXPECT_TRUE(refusal->missing) << path;
        EXPECT_EQ(refusal->reason, "does not exist") << path;
    }
}

}  // namespace
