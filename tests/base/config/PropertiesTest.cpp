/*
 * Pins down the text form that Properties reads and writes, and how it treats files on disk. The
 * parsing tests feed literal text to parse and look at the result through get, keys and size. The
 * round-trip tests go the other way: they fill an object with set, turn it into text with format
 * and parse that text again. The file tests work inside a TempDir and, for load failures, compare
 * the whole message, so its wording is held fixed too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "base/config/Properties.h"
#include "base/sys/Platform.h"
#include "support/Fifo.h"
#include "support/TempDir.h"

using base::config::Properties;
using base::config::PropertiesException;

namespace {

TEST(PropertiesTest, ReadsTheLineForms) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"key=value", "key", "value"},
        {"key = value", "key", "value"},
        {"key:value", "key", "value"},
        {"key value", "key", "value"},
        {"  key \t =  value with blanks  ", "key", "value with blanks  "},
        {"key", "key", ""},
        {"key=", "key", ""},
        {"key==x", "key", "=x"},
        {"key = a\\\n    b\\\n  c", "key", "abc"},
        {"key = a\\\\", "key", "a\\"},
        {"esc\\ aped\\=key\\:x = v", "esc aped=key:x", "v"},
        {"k = \\t\\n\\r\\f\\\\\\q", "k", "\t\n\r\f\\q"},
        {"k = \\u00e9\\u20AC", "k", "\xC3\xA9\xE2\x82\xAC"},
        {"k = \\uD83D\\uDE00", "k", "\xF0\x9F\x98\x80"},
        {"k = caf\xC3\xA9", "k", "caf\xC3\xA9"},
        {"k = \\  leading blank", "k", "  leading blank"},
        {"url = https\\://host.example/x", "url", "https://host.example/x"},
    };
    for (const auto& [text, key, value] : cases) {
        Properties p = Properties::parse(text);
        EXPECT_EQ(p.get(key), std::optional<std::string>(value)) << text;
        // An extra entry would go unnoticed by get alone.
        EXPECT_EQ(p.size(), 1u) << text;
    }
}

TEST(PropertiesTest, CommentsBlankLinesAndLineEnds) {
    // \r\n, a lone \r and a lone \n each end a line. A backslash at the end of a comment does not
    // continue it, so d=5 is an entry of its own, while x stays unset.
    Properties p = Properties::parse("# comment\r\n! other comment\n\n   \na=1\r\nb=2\rc=3\n# x=4\\\nd=5\n");
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(p.get("d"), "5");
    EXPECT_EQ(p.get("a", "none"), "1");
    EXPECT_EQ(p.get("x", "none"), "none");
}

TEST(PropertiesTest, LaterKeyReplacesEarlier) {
    Properties p = Properties::parse("a=1\nb=2\na=3\n");
    // A repeated key keeps its first place and takes the last value, so a still comes before b.
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.get("a"), "3");
}

TEST(PropertiesTest, MalformedUnicodeEscapeFailsWithLine) {
    try {
        // G is no hex digit. The second argument names the source in the message, followed by the
        // line of the bad escape, here 2.
        Properties::parse("a=1\nb=\\u12G4\n", "creds.properties");
        FAIL();
    } catch (const PropertiesException& e) {
        EXPECT_NE(std::string(e.what()).find("creds.properties:2"), std::string::npos) << e.what();
    }
    // The text ends after two of the four hex digits, which must also throw.
    EXPECT_THROW(Properties::parse("a=\\u12"), PropertiesException);
}

TEST(PropertiesTest, WrittenTextReadsBackEqual) {
    Properties p;
    // These entries hold characters that would be misread if written raw: a leading # or ! would
    // turn the line into a comment, a blank or separator would end the key early, and a value's
    // leading blank would be dropped.
    const std::pair<const char*, const char*> entries[] = {
        {"plain", "value"}, {"key with blanks", " leading and trailing "}, {"sep=:#!", "a=b:c#d!e"},
        {"#hash", "!bang"}, {"ctl", "tab\tnl\ncr\rff\fbs\\bell\x07"},      {"utf8", "caf\xC3\xA9"},
        {"empty", ""},
    };
    for (const auto& [k, v] : entries) p.set(k, v);
    std::string text = p.format();
    Properties back = Properties::parse(text);
    ASSERT_EQ(back.keys(), p.keys()) << text;
    for (const auto& [k, v] : entries) EXPECT_EQ(back.get(k), std::optional<std::string>(v)) << text;
    EXPECT_EQ(text.find('\t'), std::string::npos);
}

TEST(PropertiesTest, LeadingByteOrderMarkOfAKeyIsEscaped) {
    // A reader drops U+FEFF at the start of a text as a byte-order mark, so a first key beginning with one is
    // written escaped.
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<std::pair<std::string, std::string>> cases[] = {
        {{bom + "key", "v"}},
        {{bom, "only the mark"}, {"second", "s"}},
        {{bom + bom + "twice", "v"}},
        {{"first", "f"}, {bom + "later", "v"}},
    };
    for (const auto& entries : cases) {
        Properties p;
        for (const auto& [k, v] : entries) p.set(k, v);
        const std::string text = p.format();
        // The mark is three bytes in UTF-8. This also holds for the row where the marked key comes
        // second.
        EXPECT_NE(text.substr(0, 3), bom);
        Properties back = Properties::parse(text);
        ASSERT_EQ(back.keys(), p.keys()) << text;
        for (const auto& [k, v] : entries) EXPECT_EQ(back.get(k), std::optional<std::string>(v)) << text;
    }
    EXPECT_EQ(Properties::escapeKey(bom + "k"), "\\uFEFFk");
    // A value follows its key and separator, so it cannot open the text and its mark may stay raw.
    EXPECT_EQ(Properties::escapeValue(bom + "v"), bom + "v");
    EXPECT_EQ(Properties::parse(bom + "k=v").keys(), std::vector<std::string>{"k"});  // a real mark is dropped
}

TEST(PropertiesTest, StoreWritesOwnerOnlyFilesWhole) {
    qev::test::TempDir temp;
    const auto& dir = temp.path();
    Properties p;
    p.set("ostrel.access.key.secret", "s3cret");
    auto file = dir / "credentials.properties";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the mode is opened up. store must then both replace that content and narrow the mode
    // of a file that already exists.
    std::ofstream(file) << "old=1\n";
    std::filesystem::permissions(file, std::filesystem::perms::all);
    p.store(file, Properties::Permissions::OwnerOnly);
    if (!base::sys::WINDOWS) {  // where a file has mode bits
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::mask,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    Properties back = Properties::load(file);
    EXPECT_EQ(back.get("ostrel.access.key.secret"), "s3cret");
    EXPECT_FALSE(back.contains("old"));
    EXPECT_FALSE(std::filesystem::exists(dir / "credentials.properties.tmp"));
    // store does not create missing folders.
    EXPECT_THROW(p.store(dir / "no-such-folder" / "x.properties"), PropertiesException);
    EXPECT_THROW(Properties::load(dir / "absent.properties"), PropertiesException);
}

TEST(PropertiesTest, LoadFailuresSayWhatIsWrong) {
    qev::test::TempDir temp;
    const auto fifo = temp.path() / "fifo.properties";
    // The helper must report false on Windows and true elsewhere. A missing FIFO would make its
    // case below fail with a different message, so the test stops here.
    ASSERT_EQ(qev::test::makeFifo(fifo), !base::sys::WINDOWS);
    const auto huge = temp.path() / "huge.properties";  // sparse: no disk space used
    std::ofstream(huge) << "";
    // 2 << 30 is 2147483648, one more than a 32-bit int can hold, hence the 64-bit operand. The
    // same number appears in the expected message.
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30);
    const auto small = temp.write("small.properties", "a=1\nb=2\n");
    std::vector<std::tuple<std::filesystem::path, std::uint64_t, std::string>> cases = {
        {temp.path() / "absent.properties", base::config::kMaxSettingsFileBytes, ": no such file"},
        {temp.path(), base::config::kMaxSettingsFileBytes, ": not a regular file"},
        {huge, base::config::kMaxSettingsFileBytes, ": larger than 4 MiB (2147483648 bytes)"},
        {small, 7, ": larger than 7 bytes (8 bytes)"},
    };
    if (!base::sys::WINDOWS) {  // Windows folders hold no FIFO and no device
        cases.emplace_back(fifo, base::config::kMaxSettingsFileBytes, ": not a regular file");  // without blocking
        cases.emplace_back("/dev/zero", base::config::kMaxSettingsFileBytes, ": not a regular file");
    }
    for (const auto& [file, limit, detail] : cases) {
        try {
            Properties::load(file, limit);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << file;
        } catch (const PropertiesException& e) {
            EXPECT_EQ(std::string(e.what()), "cannot read " + file.string() + detail);
        }
    }
    // The file is exactly 8 bytes long: a limit of 7 refuses it above and 8 accepts it, so the
    // limit is inclusive.
    EXPECT_EQ(Properties::load(small, 8).keys(), (std::vector<std::string>{"a", "b"}));
}

TEST(PropertiesTest, RemoveKeepsTheOrderOfTheOthers) {
    Properties p = Properties::parse("a=1\nb=2\nc=3\nd=4\n");
    EXPECT_TRUE(p.remove("b"));
    EXPECT_FALSE(p.remove("b"));
    // A removed key that is set again goes to the end, while changing c leaves it in place.
    // Reading c and d afterwards shows that entries behind the removed one are still found.
    p.set("b", "again");
    p.set("c", "changed");
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(p.get("c"), "changed");
    EXPECT_EQ(p.get("d"), "4");
}

}  // namespace
