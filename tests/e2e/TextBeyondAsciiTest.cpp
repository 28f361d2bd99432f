// Letters beyond ASCII at the edges of the real binary: in its arguments, in the user's folder it is given, and
// back in its output, each byte for byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace text_beyond_ascii_test {

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using namespace std::string_literals;

// The UTF-8 text of a path made of ASCII.
std::string asciiText(const fs::path& path) {
    return path.generic_string();
}

class TextBeyondAscii : public ::testing::Test {
protected:
    // A run in `home` (given as UTF-8) as the user's folder, with the local catalogs in their default folder there.
    RunResult qev(const std::string& home, const std::vector<std::string>& args) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home).env("OSTREL_LOCAL_FOLDER", std::nullopt).env("QEV_OUTPUT", std::nullopt);
        return runner.run(args);
    }

    TempDir root_;
};

TEST_F(TextBeyondAscii, TheUserFolderIsTheOneNamedEvenWithLettersOutsideTheCodePage) {
    for (const std::string name : {"Zoé", "Łukasz"}) {
        const std::string home = asciiText(root_.path()) + "/" + name;
        fs::create_directories(base::fs::pathFromUtf8(home));
        const RunResult created =
            qev(home, {"local", "catalog", "create", "folder", "Folder", "--summary", "s", "--description", "d"});
        ASSERT_EQ(created.exitCode, 0) << name << ": " << created.out << created.err;
        EXPECT_TRUE(fs::is_directory(base::fs::pathFromUtf8(home + "/.ostrel"))) << name;
        const RunResult listed = qev(home, {"local", "catalog", "list"});
        EXPECT_THAT(listed.out, HasSubstr("zri:local:data:::folder")) << name << ": " << listed.err;
    }
    // Nothing beside them: no folder of another name (the code page's nearest letters) was made instead.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_.path())) ++entries;
    EXPECT_EQ(entries, 2U);
}

TEST_F(TextBeyondAscii, ADescriptionAndAPartitionFileNameComeBackByteForByte) {
    const std::string home = asciiText(root_.path());
    const std::string description = "Zoé Ж";
    const RunResult created = qev(home, {"local", "catalog", "create", "letters", "Letters", "--summary", "Café Straße",
                                         "--description", description});
    ASSERT_EQ(created.exitCode, 0) << created.out << created.err;
    const std::string catalog = "zri:local:data:::letters";
    const RunResult shown = qev(home, {"local", "catalog", "show", catalog, "--json"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr("\"description\": \"" + description + "\"")) << shown.out;
    EXPECT_THAT(shown.out, HasSubstr("\"summary\": \"Café Straße\"")) << shown.out;

    const RunResult layer =
        qev(home, {"local", "catalog", "layer", "add", catalog, "files", "Files", "--versioned", "--summary", "s",
                   "--description", "d", "--content-type", "application/octet-stream", "--partitioning", "generic"});
    ASSERT_EQ(layer.exitCode, 0) << layer.out << layer.err;
    const std::string file = home + "/Ж.bin";
    const std::string content = "Жук\r\n\x00\xff"s;
    { std::ofstream(base::fs::pathFromUtf8(file), std::ios::binary) << content; }
    const RunResult put =
        qev(home, {"local", "catalog", "layer", "partition", "put", catalog, "files", "--partitions", "p-zh:" + file});
    ASSERT_EQ(put.exitCode, 0) << put.out << put.err;
    const RunResult got = qev(home, {"local", "catalog", "layer", "partition", "get", catalog, "files", "--partitions",
                                     "p-zh", "--output", home + "/out"});
    ASSERT_EQ(got.exitCode, 0) << got.out << got.err;
    EXPECT_EQ(qev::test::readFile(base::fs::pathFromUtf8(home + "/out/p-zh")), content);
}

}  // namespace

}  // namespace text_beyond_ascii_test
