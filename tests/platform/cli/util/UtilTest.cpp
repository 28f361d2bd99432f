/*
 * Pins down the edge cases of the small command-line helpers: checked arithmetic, identifiers,
 * value filters, tree drawing, input streams and the test for addresses a browser may open. The
 * cases share no variables. The stream tests do touch the system: they work in a randomly named
 * folder below the temp directory, and one of them switches the working directory of the whole
 * process for a while.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <vector>

#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/BrowserUtils.h"
#include "platform/cli/util/FilterUtil.h"
#include "platform/cli/util/InputStreamHelper.h"
#include "platform/cli/util/OstrelAccountUtil.h"
#include "platform/cli/util/SafeMath.h"
#include "platform/cli/util/TrieUtil.h"
#include "platform/cli/util/UUIDUtil.h"
#include "zri/ZRI.h"

using namespace ostrel::platform::cli;

TEST(SafeMath, FailsInsteadOfWrapping) {
    EXPECT_EQ(SafeMath::addExact(2, 3), 5);
    EXPECT_EQ(SafeMath::addExact(INT32_MAX, 0), INT32_MAX);
    EXPECT_EQ(SafeMath::addExact(INT32_MIN, -0), INT32_MIN);
    // The sum 2147483648 is one above INT32_MAX; 32-bit wrapping would turn it into INT32_MIN.
    EXPECT_THROW(SafeMath::addExact(INT32_MAX, 1), SafeMathException);
    EXPECT_THROW(SafeMath::addExact(INT32_MIN, -1), SafeMathException);
    EXPECT_EQ(SafeMath::divideExact(7, 2), 3);
    // The quotient is cut toward zero, so -3.5 gives -3 and not -4.
    EXPECT_EQ(SafeMath::divideExact(-7, 2), -3);
    EXPECT_EQ(SafeMath::divideExact(INT32_MIN, 1), INT32_MIN);
    EXPECT_THROW(SafeMath::divideExact(1, 0), SafeMathException);
    // The one pair without a zero divisor that overflows: negating INT32_MIN gives 2147483648, one
    // more than an int32 can hold.
    EXPECT_THROW(SafeMath::divideExact(INT32_MIN, -1), SafeMathException);
}

TEST(UUIDUtil, RandomVersion4InCanonicalLowerCaseForm) {
    // The third group must start with the version digit 4 and the fourth with 8, 9, a or b, the
    // variant. Upper-case digits do not match.
    std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto uuid = UUIDUtil::randomUUID();
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    // A set drops duplicates, so 100 entries mean that no identifier came up twice.
    EXPECT_EQ(seen.size(), 100u);
    auto id = OstrelAccountUtil::getRequestId();
    EXPECT_EQ(id.substr(0, 4), "REQ-");
    EXPECT_TRUE(std::regex_match(id.substr(4), form)) << id;
}

TEST(FilterUtil, MatchesAnyPresentValue) {
    std::optional<std::string> none;
    // An absent filter and an empty one both let the value through.
    EXPECT_TRUE(FilterUtil::applyFilter(none, std::string("x")));
    EXPECT_TRUE(FilterUtil::applyFilter(std::string(""), std::string("x")));
    EXPECT_TRUE(FilterUtil::applyFilter(std::string("cat"), std::string("my-catalog")));
    EXPECT_FALSE(FilterUtil::applyFilter(std::string("Cat"), std::string("my-catalog")));
    // Numbers are compared by their decimal text: 42 is found inside 1421. The absent value before
    // it is passed over.
    EXPECT_TRUE(FilterUtil::applyFilter(std::string("42"), none, 1421, std::string("x")));
    // Absent values, null C strings and JSON null count as no value rather than as the text null,
    // so even this filter finds nothing.
    EXPECT_FALSE(FilterUtil::applyFilter(std::string("null"), none, static_cast<const char*>(nullptr),
                                         boost::json::value(nullptr)));
    // Booleans are searched as words: ru occurs in true.
    EXPECT_TRUE(FilterUtil::applyFilter(std::string("ru"), false, true));
    // A JSON value is searched in its serialized form, here ["a"], quotes included.
    EXPECT_TRUE(FilterUtil::applyFilter(std::string("\"a\""), boost::json::value(boost::json::array{"a"})));
    // With a filter set and no values to search, the answer is false.
    EXPECT_FALSE(FilterUtil::applyFilter(std::string("x")));
    EXPECT_TRUE(FilterUtil::applyFilter(std::string("data"), ostrel::zri::ZRI::fromString("zri:ostrel:data:::c")));
    EXPECT_TRUE(FilterUtil::applyFilter(std::string("quiet"), OutputFormat::QUIET));
}

TEST(TrieUtil, DrawsTheTree) {
    using Trie = TrieUtil::Trie;
    Trie root("root", {Trie("a"), Trie("b", {Trie("b1"), Trie("b2", {Trie("deep")})}), Trie("c", {Trie("c1")})});
    std::string buffer;
    // Each level indents by two columns. A bar fills the column while the ancestor has later
    // siblings, and blanks fill it below a last child: deep sits under b, which has c after it,
    // and under b2, which is last.
    root.formatTrie(buffer, true, true, "");
    EXPECT_EQ(buffer,
              "root\n"
              "  ├─ a\n"
              "  ├─ b\n"
              "  │ ├─ b1\n"
              "  │ └─ b2\n"
              "  │   └─ deep\n"
              "  └─ c\n"
              "    └─ c1\n");

    // A node without a name prints no line of its own, yet its children stay indented as if it
    // had. The prefix goes in front of each line.
    Trie unnamed;
    unnamed.children = std::vector<Trie>{Trie("x"), Trie("y")};
    std::string lines;
    unnamed.formatTrie(lines, true, true, "> ");
    EXPECT_EQ(lines, ">   ├─ x\n>   └─ y\n");
}

TEST(InputStreamHelper, OpensFilesAndNamesMissingOnesByAbsolutePath) {
    auto folder = std::filesystem::temp_directory_path() / ("qev-input-" + UUIDUtil::randomUUID());
    std::filesystem::create_directories(folder);
    auto file = folder / "data.bin";
    std::ofstream(file, std::ios::binary) << "a\r\nb";
    {
        auto stream = InputStreamHelper::open(file.string());
        std::string text((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "a\r\nb");
    }
    auto cwd = std::filesystem::current_path();
    // The relative name is resolved against the working directory, which belongs to the whole
    // process, so it is put back before the folder is removed. The expected path reads
    // current_path() again because the system may report the folder with links resolved.
    std::filesystem::current_path(folder);
    try {
        InputStreamHelper::open("missing.json");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File " + (std::filesystem::current_path() / "missing.json").string() + " does not exist");
    }
    std::filesystem::current_path(cwd);
    EXPECT_THROW(InputStreamHelper::open(folder.string()), std::runtime_error);
    // A lone dash gives a stream although the test makes no file of that name.
    EXPECT_NE(InputStreamHelper::open("-"), nullptr);
    std::filesystem::remove_all(folder);
}

// A file's bytes come back whole and in order however they are read: in pieces smaller and larger than a buffer,
// by line, past the end (the count and the end state as a file stream gives them), and again after a seek.
TEST(InputStreamHelper, AFileReadsBackAsAFileStreamGivesIt) {
    auto folder = std::filesystem::temp_directory_path() / ("qev-input-" + UUIDUtil::randomUUID());
    std::filesystem::create_directories(folder);
    auto file = folder / "data.bin";
    std::string bytes;
    // Every seventh line ends in \r\n, so any line-end translation would change the text. The
    // total just passes 50000 bytes: several pieces of 8192 or 20000, but less than one of 1 <<
    // 20.
    for (int i = 0; bytes.size() < 50000; ++i) bytes += "line " + std::to_string(i) + (i % 7 == 0 ? "\r\n" : "\n");
    std::ofstream(file, std::ios::binary) << bytes;
    // Reads pieces of the given size to the end, then again from the start after a seek.
    auto piecewise = [&](std::size_t size) {
        auto stream = InputStreamHelper::open(file.string());
        std::string got;
        std::vector<char> piece(size);
        while (stream->read(piece.data(), static_cast<std::streamsize>(size))) got.append(piece.data(), size);
        EXPECT_TRUE(stream->eof());
        EXPECT_FALSE(stream->bad());
        // The read that meets the end fails but still delivers what was left, and gcount() says
        // how much. With pieces of 20000, two are full and the remaining 10000 or so bytes come
        // from here.
        got.append(piece.data(), static_cast<std::size_t>(stream->gcount()));
        // The failed read leaves failbit set, and seekg() does nothing on a failed stream, so the
        // state has to be cleared first.
        stream->clear();
        stream->seekg(0);
        std::string again((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(again, bytes);
        return got;
    };
    for (const std::size_t size : {1u, 100u, 8191u, 8192u, 20000u, 1u << 20}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(piecewise(size), bytes);
    }
    auto stream = InputStreamHelper::open(file.string());
    std::string lines;
    // getline removes the \n alone and keeps a \r before it. The text ends with \n, so adding one
    // per line restores the exact bytes.
    for (std::string line; std::getline(*stream, line);) lines += line + "\n";
    EXPECT_EQ(lines, bytes);
    stream.reset();  // an open file cannot be removed on every system
    std::filesystem::remove_all(folder);
}

TEST(BrowserUtils, OnlyWebAddressesAreOpened) {
    struct Case {
        std::string address;
        bool openable;
    };
    for (const auto& c : std::vector<Case>{{"https://example.test/login?x=1", true},
                                           {"http://127.0.0.1:8080/", true},
                                           {"HTTPS://example.test", true},
                                           {"file:///etc/passwd", false},
                                           {"javascript:alert(1)", false},
                                           {"--help", false},
                                           {"https://", false},
                                           {"example.test", false},
                                           {"", false}}) {
        EXPECT_EQ(BrowserUtils::isOpenableAddress(c.address), c.openable) << c.address;
    }
}
