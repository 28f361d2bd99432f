/*
 * Checks the two conversions between UTF-8 text and filesystem paths, first in memory against the
 * same bytes read as char8_t, then through real files in a temporary folder, whose listed names
 * must convert back to the text they were made from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "support/TempDir.h"

namespace utf8_path_test {

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> NAMES = {"Zoé", "Ж", "Łukasz", "Café Straße"};

TEST(Utf8Path, TextBeyondAsciiMakesTheSamePathAndComesBackUnchanged) {
    for (const auto& name : NAMES) {
        const fs::path path = base::fs::pathFromUtf8(name);
        EXPECT_TRUE(path.u8string() == std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()))
            << name;
        EXPECT_EQ(base::fs::utf8FromPath(path), name);
        EXPECT_EQ(base::fs::utf8FromPath(base::fs::pathFromUtf8("folder/" + name).filename()), name);
    }
}

TEST(Utf8Path, AFileMadeFromUtf8TextIsListedUnderTheSameName) {
    qev::test::TempDir dir;
    for (const auto& name : NAMES) {
        std::ofstream(dir.path() / base::fs::pathFromUtf8(name + ".bin")) << name;
    }
    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        listed.push_back(base::fs::utf8FromPath(entry.path().filename()));
        // The substr drops the four characters of ".bin" and leaves the name that was written into
        // the file, so the path made from the listed text must open that very file.
        EXPECT_EQ(qev::test::readFile(dir.path() / base::fs::pathFromUtf8(listed.back())),
                  listed.back().substr(0, listed.back().size() - 4));
    }
    // Directory iteration has no specified order, so both lists are sorted before they are
    // compared.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected;
    for (const auto& name : NAMES) {
        expected.push_back(name + ".bin");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

}  // namespace

}  // namespace utf8_path_test
