// The index configuration file of partition put: grouping of key=value lines, value checks and refusals.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/LineSeparator.h"
#include "platform/cli/config/IndexConfigParser.h"
#include "platform/cli/exception/ParameterException.h"
#include "support/TempDir.h"

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::config;

namespace {

using Definitions = std::vector<LayerPartitionPutIndexDefinition>;

// Every write goes to the same index.properties and replaces the former content, so a test can
// work out the path, and the messages naming it, before anything is written.
struct Folder {
    qev::test::TempDir dir;
    std::filesystem::path write(const std::string& content) const { return dir.write("index.properties", content); }
};

// Gives the message as a string so that a test can compare it in one line. An exception of another
// type comes back with a marker in front, and a normal return as "no failure", so neither can pass
// for the expected refusal.
std::string refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const ParameterException& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other failure: ") + e.what();
    }
    return "no failure";
}

std::string prefix(const std::string& line, const std::filesystem::path& path, int number) {
    return "Invalid index configuration '" + line + "' in " + path.string() + " file on line number " +
           std::to_string(number) + base::LINE_SEPARATOR;
}

}  // namespace

// An expected definition lists mask, type, key and value in that order, whatever the order in the
// file. The cases fix that \n, \r\n and a lone \r all end a line, that a repeated key keeps its
// last value (fileMask=a, then b, gives b), and that outer spaces go while the inner one in "a b"
// stays. 2147483648 is accepted for a timewindow, though the refusals below show it is too large
// for an int.
TEST(IndexConfigParserTest, GroupsEntriesIntoDefinitions) {
    Folder folder;
    const std::pair<std::string, Definitions> cases[] = {
        {"", {}},
        {"\n  \n\t\n", {}},
        {"fileMask=*.csv\nindexType=int\nindexKey=year\nindexValue=2020\n\n"
         "indexKey=country\r\nindexValue=DE\rindexType=string\r\nfileMask=*.json",
         {{"*.csv", "int", "year", "2020"}, {"*.json", "string", "country", "DE"}}},
        {"fileMask=a\nfileMask=b\nindexType=INT\nindexKey=k\nindexValue=1\n", {{"b", "INT", "k", "1"}}},
        {"  indexKey =  k  \n fileMask= * \nindexType=geo\nindexValue=a b\n", {{"*", "geo", "k", "a b"}}},
        {"fileMask=m\nindexType=timewindow\nindexKey=t\nindexValue=2147483648\n",
         {{"m", "timewindow", "t", "2147483648"}}},
        {"fileMask=m\nindexType=bool\nindexKey=b\nindexValue=true", {{"m", "bool", "b", "true"}}},
    };
    for (const auto& [content, expected] : cases) {
        EXPECT_EQ(IndexConfigParser::loadIndexConfig(folder.write(content)), expected) << content;
    }
}

TEST(IndexConfigParserTest, RefusesBadLines) {
    Folder folder;
    const auto path = folder.dir.path() / "index.properties";
    const std::pair<std::string, std::string> cases[] = {
        {"\n\nFileMask=x\n",
         prefix("FileMask=x", path, 3) + "Supported keys are: fileMask,indexType,indexKey,indexValue"},
        {"# note\n", prefix("# note", path, 1) + "Expected format: key=value"},
        {"#a=b\n", prefix("#a=b", path, 1) + "Supported keys are: fileMask,indexType,indexKey,indexValue"},
        {"indexValue=a=b\n", prefix("indexValue=a=b", path, 1) + "Expected format: key=value"},
        {" =x\n", prefix(" =x", path, 1) + "Empty key."},
        {"fileMask=  \n", prefix("fileMask=  ", path, 1) + "Empty value"},
        {"indexValue=True\nfileMask=m\nindexKey=k\nindexType=bool\n",
         "Invalid index value 'True' for key k in " + path.string() + " on line number 1. "},
        {"fileMask=m\nindexType=int\nindexKey=k\n\nindexValue=2147483648\n",
         "Invalid index value '2147483648' for key k in " + path.string() + " on line number 5. "},
    };
    for (const auto& [content, message] : cases) {
        folder.write(content);
        const auto text = refusal([&] { IndexConfigParser::loadIndexConfig(path); });
        // A trailing space in the expected message marks that a reason follows which is not fixed
        // here, so just the start is compared. substr cuts at the end of a shorter text, so a
        // wrong short message fails the comparison without throwing.
        if (message.back() == ' ') {
            EXPECT_EQ(text.substr(0, message.size()), message) << content;
        } else {
            EXPECT_EQ(text, message) << content;
        }
    }
}

TEST(IndexConfigParserTest, UnreadableOrIncompleteFilesAreRefused) {
    Folder folder;
    const auto missing = folder.dir.path() / "none.properties";
    EXPECT_EQ(refusal([&] { IndexConfigParser::loadIndexConfig(missing); }), missing.string() + " file not found.");
    // A read failure never looks like an empty configuration.
    EXPECT_EQ(refusal([&] { IndexConfigParser::loadIndexConfig(folder.dir.path()); }),
              "Cannot read the index configuration file " + folder.dir.path().string() + ": it is a directory");
    // A definition cut short at the end of the file is reported, never dropped.
    const auto path = folder.write("fileMask=a\nindexType=int\nindexKey=k\nindexValue=1\n\nindexKey=x\nfileMask=b\n");
    EXPECT_EQ(refusal([&] { IndexConfigParser::loadIndexConfig(path); }),
              "Incomplete index definition in " + path.string() +
                  " file starting on line number 6: missing indexType,indexValue");
}

TEST(IndexConfigParserTest, Helpers) {
    EXPECT_EQ(IndexConfigParser::GENERIC_MESSAGE_TEMPLATE,
              std::string("Invalid index configuration '%s' in %s file on line number %s") + base::LINE_SEPARATOR);
    // Splitting keeps the spaces around both halves; trimming is left to the later steps, as
    // validateKey shows on the next line.
    EXPECT_EQ(IndexConfigParser::validateLine("p", " a = b ", 1), (std::pair<std::string, std::string>{" a ", " b "}));
    EXPECT_EQ(IndexConfigParser::validateKey("P: ", " indexKey "), "indexKey");
    // A value of spaces counts as empty, and the prefix passed in is put straight before the
    // message.
    EXPECT_EQ(refusal([] { IndexConfigParser::validateNotEmpty(" ", "P: ", "Empty value"); }), "P: Empty value");
}
