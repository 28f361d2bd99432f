/*
 * Checks that extraction restores contents, folders and modes, and that one bad entry name or type
 * makes the whole archive fail before the first write. Archives are built with support::writeZip
 * inside a TempDir and extracted into a folder beside them, and the tests then look at what is on
 * disk. A refused entry must surface as ZipEntryException, while a file that is no archive must
 * surface as a ZipException of another kind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/zip/ZipExtractor.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using base::zip::ZipEntryException;
using base::zip::ZipException;
using support::ZipFixtureEntry;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts folders as well as files at every depth. The iterator does not follow links to folders,
// so such a link counts as one entry.
std::size_t countEntries(const fs::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(folder)) ++n;
    return n;
}

TEST(ZipExtractor, ExtractsFilesFoldersAndModes) {
    qev::test::TempDir dir;
    const fs::path archive = dir.path() / "a.zip";
    // 0100755 is a Unix mode: the regular file type 0100000 plus permissions 0755. No entry exists
    // for deep/ or deep/er/, so extraction has to create these parents itself.
    support::writeZip(archive, {{"qev", "new program", 0100755},
                                {"lib/", ""},
                                {"lib/data.txt", "data"},
                                {"deep/er/file name & 100% 'quoted'.txt", "odd"}});
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    base::zip::extractAll(archive, out);
    EXPECT_EQ(read(out / "qev"), "new program");
    EXPECT_EQ(read(out / "lib" / "data.txt"), "data");
    EXPECT_EQ(read(out / "deep" / "er" / "file name & 100% 'quoted'.txt"), "odd");
    EXPECT_EQ(fs::status(out / "qev").permissions() & fs::perms::mask, fs::perms(0755));
    // Only stored entries count: lib/ is one of the four, the implied folders deep and deep/er are
    // not.
    EXPECT_EQ(base::zip::listEntries(archive).size(), 4u);
}

TEST(ZipExtractor, RefusesUnsafeEntriesBeforeWritingAnything) {
    struct Case {
        const char* what;
        std::vector<ZipFixtureEntry> entries;
    };
    // Each case starts with a good entry, so code that checked entries while writing them would
    // leave ok.txt behind. Mode 0120777 has the symbolic link type 0120000, with the entry's
    // content as the link's target.
    const std::vector<Case> cases = {
        {"parent segment", {{"ok.txt", "x"}, {"../x", "escape"}}},
        {"nested parent segment", {{"ok.txt", "x"}, {"a/../../x", "escape"}}},
        {"absolute path", {{"ok.txt", "x"}, {"/tmp/qev-zip-absolute", "escape"}}},
        {"backslash", {{"ok.txt", "x"}, {"..\\x", "escape"}}},
        {"drive letter", {{"ok.txt", "x"}, {"C:x", "escape"}}},
        {"symbolic link", {{"ok.txt", "x"}, {"link", "/etc/passwd", 0120777}}},
    };
    for (const auto& c : cases) {
        qev::test::TempDir dir;
        const fs::path archive = dir.path() / "bad.zip";
        support::writeZip(archive, c.entries);
        const fs::path out = dir.path() / "out";
        fs::create_directory(out);
        EXPECT_THROW(base::zip::extractAll(archive, out), ZipEntryException) << c.what;
        EXPECT_EQ(countEntries(out), 0u) << c.what;
        EXPECT_EQ(countEntries(dir.path()), 2u) << c.what;  // the archive and the empty folder
    }
    // This target lies outside the TempDir, so the counts in the loop cannot notice it.
    EXPECT_FALSE(fs::exists("/tmp/qev-zip-absolute"));
}

TEST(ZipExtractor, NeverWritesThroughAnExistingLinkOrOverAFile) {
    qev::test::TempDir dir;
    const fs::path outside = dir.path() / "outside";
    fs::create_directory(outside);
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    fs::create_directory_symlink(outside, out / "lib");
    // The link dangles, so an existence check that follows links reports nothing there, while
    // opening the path for writing would create outside/target.
    fs::create_symlink(outside / "target", out / "qev");
    const fs::path linked = dir.path() / "linked.zip";
    support::writeZip(linked, {{"lib/data.txt", "data"}});
    EXPECT_THROW(base::zip::extractAll(linked, out), ZipEntryException);
    const fs::path file = dir.path() / "file.zip";
    support::writeZip(file, {{"qev", "new"}});
    EXPECT_THROW(base::zip::extractAll(file, out), ZipEntryException);
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST(ZipExtractor, ArchiveFailuresAreNotEntryFailures) {
    qev::test::TempDir dir;
    const fs::path notZip = dir.write("not.zip", "this is no archive");
    // EXPECT_THROW with the base type would also accept ZipEntryException, so the derived type is
    // caught first and fails the test.
    try {
        base::zip::extractAll(notZip, dir.path());
        FAIL() << "no failure";
    } catch (const ZipEntryException&) {
        FAIL() << "an entry failure";
    } catch (const ZipException&) {
    }
    EXPECT_THROW(base::zip::listEntries(dir.path() / "missing.zip"), ZipException);
}

TEST(ZipExtractor, EntryNameChecks) {
    EXPECT_EQ(base::zip::checkedEntryPath("a/b/c.txt"), fs::path("a") / "b" / "c.txt");
    EXPECT_EQ(base::zip::checkedEntryPath("dir/"), fs::path("dir"));
    for (const char* name : {"", "/", "a//b", "./a", "a/.", "..", "a/..", "\\a", "C:\\a", "c:"}) {
        EXPECT_THROW(base::zip::checkedEntryPath(name), ZipEntryException) << name;
    }
    // The explicit length 3 keeps the NUL inside the name; without it the string would end after
    // "a", an acceptable name.
    EXPECT_THROW(base::zip::checkedEntryPath(std::string("a\0b", 3)), ZipEntryException);
}

}  // namespace
