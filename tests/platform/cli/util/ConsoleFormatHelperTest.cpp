/*
 * Pins down the exact text printed to a terminal: styling codes, resource names, padding, arrays,
 * column widths, tables, key and value lists, and byte sizes. Styling depends on one flag given to
 * the helper's constructor, so the fixture builds a new helper for each call and a test switches
 * style by setting human_ first. The padding, width and array functions are static and do not
 * depend on that flag. In the tables, a column's width is found over all rows before anything is
 * padded, so headers and content line up only when both get the same array and gap.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "base/LineSeparator.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "zri/ZRI.h"

using namespace ostrel::platform::cli;
using H = ConsoleFormatHelper;

namespace {

const std::string NL = base::LINE_SEPARATOR;
const std::string GRAY = "\x1b[90m";
const std::string RESET = "\x1b[0m";
const std::string BOLD = "\x1b[1m";
// Code 22 ends only the bold weight, while code 0 above clears every attribute.
const std::string BOLD_OFF = "\x1b[22m";

// The result is returned by value because the parsed document is a temporary that is gone after
// this statement. Malformed text throws.
boost::json::object object(std::string_view text) {
    return boost::json::parse(text).as_object();
}
boost::json::array array(std::string_view text) {
    return boost::json::parse(text).as_array();
}

// A helper styled for a person or not.
class ConsoleFormatHelperTest : public ::testing::Test {
protected:
    // The flag is read at the moment of the call, so changing human_ affects the next h() and no
    // helper made earlier.
    H h() const { return H(human_); }

    bool human_ = false;
};

}  // namespace

TEST_F(ConsoleFormatHelperTest, StylingOnlyForHumanOutput) {
    struct Case {
        std::string name;
        std::function<std::string()> format;
        std::string human;
        std::string plain;
    };
    // The lambdas capture the fixture, not a helper, so the same case can run under both settings
    // of human_.
    std::vector<Case> cases{
        {"bold", [this] { return h().bold("x"); }, BOLD + "x" + BOLD_OFF, "x"},
        {"gray", [this] { return h().gray("x"); }, GRAY + "x" + RESET, "x"},
        {"note", [this] { return h().formatNoteMessage("x"); }, BOLD + "\x1b[94mNOTE: " + RESET + "x", "NOTE: x"},
        {"warning", [this] { return h().formatWarningMessage("x"); }, BOLD + "\x1b[33mWARNING: " + RESET + "x",
         "WARNING: x"},
        {"zri", [this] { return h().formatZri("zri:ostrel:data:::cat"); }, GRAY + "zri:ostrel:data:::" + RESET + "cat",
         "zri:ostrel:data:::cat"},
    };
    for (const auto& c : cases) {
        human_ = true;
        EXPECT_EQ(c.format(), c.human) << c.name;
        human_ = false;
        EXPECT_EQ(c.format(), c.plain) << c.name;
    }
}

// The cut comes after the last colon or slash, whichever is later: "a/b:c/d" is gray up to
// "a/b:c/". Text without a separator gets no codes at all, a separator at the end leaves nothing
// after the reset, and surrounding spaces are kept.
TEST_F(ConsoleFormatHelperTest, FormatZriGraysAllButTheLastPiece) {
    human_ = true;
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"", ""},
             {"plain", "plain"},
             {"zri:ostrel:data:::cat", GRAY + "zri:ostrel:data:::" + RESET + "cat"},
             {"zri:ostrel:pipeline:::pipeline/p1/version/2",
              GRAY + "zri:ostrel:pipeline:::pipeline/p1/version/" + RESET + "2"},
             {"a/b:c/d", GRAY + "a/b:c/" + RESET + "d"},
             {"abc:", GRAY + "abc:" + RESET},
             {"  zri:x:y:::z  ", GRAY + "  zri:x:y:::" + RESET + "z  "},
         }) {
        EXPECT_EQ(h().formatZri(c.text), c.expected) << c.text;
    }
    // The overload for a parsed resource name must give the same text as the one for a string.
    EXPECT_EQ(h().formatZri(ostrel::zri::ZRI::fromString("zri:ostrel:data:::cat")),
              GRAY + "zri:ostrel:data:::" + RESET + "cat");
}

TEST_F(ConsoleFormatHelperTest, FormatValueColoursOnlyResourceNames) {
    human_ = true;
    EXPECT_EQ(h().formatValue("zri:ostrel:data:::cat"), GRAY + "zri:ostrel:data:::" + RESET + "cat");
    // Colons alone are not enough: this text and the incomplete name below stay unstyled, although
    // formatZri would gray any text with a separator.
    EXPECT_EQ(h().formatValue("a:b:c"), "a:b:c");
    EXPECT_EQ(h().formatValue("zri:ostrel:data"), "zri:ostrel:data");
    EXPECT_EQ(h().formatValue(""), "");
    // One member of each JSON kind. Strings are styled like plain values, null and a missing key
    // both give an empty text, and a nested object is written as compact JSON.
    auto o = object(R"({"id":"zri:ostrel:data:::cat","n":5,"b":true,"x":null,"d":1.5,"o":{"a":1}})");
    EXPECT_EQ(h().formatValue(o, "id"), GRAY + "zri:ostrel:data:::" + RESET + "cat");
    EXPECT_EQ(h().formatValue(o, "n"), "5");
    EXPECT_EQ(h().formatValue(o, "b"), "true");
    EXPECT_EQ(h().formatValue(o, "x"), "");
    EXPECT_EQ(h().formatValue(o, "missing"), "");
    EXPECT_EQ(h().formatValue(o, "d"), "1.5");
    EXPECT_EQ(h().formatValue(o, "o"), R"({"a":1})");
}

// Width counts characters, not bytes. "Größe" has 5 characters but 7 bytes in UTF-8, so width 6
// must add one space; counting bytes would add none. A width that is negative or too small returns
// the value uncut.
TEST_F(ConsoleFormatHelperTest, PadsByCharactersWithAnyWidth) {
    struct Case {
        std::string value;
        int width;
        std::string right;
        std::string left;
    };
    for (const auto& c : std::vector<Case>{{"", 0, "", ""},
                                           {"", 3, "   ", "   "},
                                           {"abc", 0, "abc", "abc"},
                                           {"abc", -2, "abc", "abc"},
                                           {"abc", 5, "abc  ", "  abc"},
                                           {"Größe", 6, "Größe ", " Größe"}}) {
        EXPECT_EQ(H::padRight(c.value, c.width), c.right) << c.value << c.width;
        EXPECT_EQ(H::padLeft(c.value, c.width), c.left) << c.value << c.width;
    }
}

TEST_F(ConsoleFormatHelperTest, OutputOfMembers) {
    auto o = object(R"({"name":"cat","none":null,"empty":""})");
    // Here a null or missing member still fills its width with spaces, which keeps later columns
    // aligned.
    EXPECT_EQ(H::formatOutput(o, "name", 5), "cat  ");
    EXPECT_EQ(H::formatOutput(o, "none", 3), "   ");
    EXPECT_EQ(H::formatOutput(o, "missing", 2), "  ");
    EXPECT_EQ(h().formatOutputWithFront(o, "name", "Name:", 8, false), "Name:   cat" + NL);
    // With a label in front, a null or missing member drops the whole line, including its line
    // end. An empty string counts as present and keeps the line, as the "empty" check shows.
    EXPECT_EQ(h().formatOutputWithFront(o, "none", "None:", 8, false), "");
    EXPECT_EQ(h().formatOutputWithFront(o, "missing", "Missing:", 8, false), "");
    EXPECT_EQ(h().formatOutputWithFront(o, "empty", "Empty:", 7, false), "Empty: " + NL);
    human_ = true;
    // The label is padded first and styled afterwards, so the invisible codes do not count towards
    // the width of 6.
    EXPECT_EQ(h().formatOutputWithFront(o, "name", "Name:", 6, true), BOLD + "Name: " + BOLD_OFF + "cat" + NL);
}

TEST_F(ConsoleFormatHelperTest, FormatResult) {
    // A body of nothing but white space counts as no result, so the title is dropped too.
    EXPECT_EQ(h().formatResult("Title", " \t\r\n"), "");
    EXPECT_EQ(h().formatResult("Title", ""), "");
    EXPECT_EQ(h().formatResult("Title", "body"), "Title" + NL + "body");
    // Without a title there is no leading line end, and the body keeps its trailing space.
    EXPECT_EQ(h().formatResult("", "body "), "body ");
}

TEST_F(ConsoleFormatHelperTest, StringAndJsonArrays) {
    struct Case {
        std::string json;
        std::string strings;
        std::string joined;
    };
    // The two functions differ at empty elements. formatStringArray puts in a separator only once
    // it has some text, so ["","a"] gives "a" but ["a","","b"] gives "a, , b"; formatJsonArray
    // separates all elements. They also differ on null, which is blank in one and "null" in the
    // other, and on the quotes inside objects.
    for (const auto& c : std::vector<Case>{
             {R"([])", "<empty>", ""},
             {R"(["a"])", "a", "a"},
             {R"(["a","b"])", "a, b", "a, b"},
             {R"(["","a"])", "a", ", a"},
             {R"(["a","","b"])", "a, , b", "a, , b"},
             {R"([""])", "<empty>", ""},
             {R"([1,true,null])", "1, true, ", "1, true, null"},
             {R"([{"k":"v"}])", R"({"k":"v"})", "{k:v}"},
         }) {
        EXPECT_EQ(H::formatStringArray(array(c.json)), c.strings) << c.json;
        EXPECT_EQ(H::formatJsonArray(array(c.json)), c.joined) << c.json;
    }
    EXPECT_EQ(H::formatStringArray(std::vector<std::string>{}), "<empty>");
    EXPECT_EQ(H::formatStringArray(std::vector<std::string>{"x", "y"}), "x, y");
    // The cast selects the overload that takes a pointer, where null stands for no array and gives
    // an empty text.
    EXPECT_EQ(H::formatJsonArray(static_cast<const boost::json::array*>(nullptr)), "");
}

TEST_F(ConsoleFormatHelperTest, FieldLengths) {
    // Mixes two texts with a null, a missing key and an element that is no object; the last three
    // must add nothing to a length and cause no failure.
    auto a = array(R"([{"k":"abc","l":["x","yy"]},{"k":"Zürich!"},{"k":null},{},"notAnObject"])");
    // "Zürich!" is the longest with 7 characters, plus the gap of 2. Counting its 8 bytes would
    // give 10.
    EXPECT_EQ(H::getFieldLength(a, "k", 2), 9);
    EXPECT_EQ(H::getFieldLength(a, "missing", 3), 3);
    EXPECT_EQ(H::getFieldLength(array("[]"), "k", 4), 4);
    // The default text takes part in the maximum: it has 21 characters, more than any value, and
    // the gap adds 1. In the next check "abc" is longer than "d", giving 3 + 1.
    EXPECT_EQ(H::getFieldLengthWithOptional(a, "k", "a much longer default", 1), 22);
    EXPECT_EQ(H::getFieldLengthWithOptional(array(R"([{"k":"abc"}])"), "k", "d", 1), 4);
    EXPECT_EQ(H::getArrayFieldLength(a, "l", 1), 6);  // "x, yy"
    EXPECT_EQ(H::getArrayFieldLength(array("[]"), "l", 0), 0);
    // Adding the gap to the length of 7 exceeds the int range, and this must throw instead of
    // wrapping to a negative width.
    EXPECT_THROW(H::getFieldLength(a, "k", INT32_MAX), SafeMathException);

    std::vector<std::string> words{"a", "abcd", "ab"};
    EXPECT_EQ(H::getFieldLength(
                  words, [](const std::string& w) { return static_cast<int>(w.size()); }, 1),
              5);
    // With no items the function is not consulted, so its 7 plays no part and only the gap
    // remains.
    EXPECT_EQ(H::getFieldLength(
                  std::vector<std::string>{}, [](const std::string&) { return 7; }, 1),
              1);
    std::vector<boost::json::object> objects{object(R"({"n":"abc"})")};
    // No gap is passed, so the length 3 is extended by the default gap of 5.
    EXPECT_EQ(H::getFieldLength(
                  objects, [](const boost::json::object& o) { return static_cast<int>(H::optString(o, "n").size()); }),
              8);
}

TEST_F(ConsoleFormatHelperTest, ExtractFieldsKeepsOnlyItemsThatHaveTheKey) {
    auto a = array(R"([{"k":1},{"j":2},{"k":null},{"k":"x"}])");
    // A key whose value is null still counts as present and is kept. Items without the key are
    // skipped, so positions in the result do not match those in the source.
    EXPECT_EQ(H::extractFieldsFromArrayItems(a, "k"), array(R"([1,null,"x"])"));
    EXPECT_TRUE(H::extractFieldsFromArrayItems(array("[]"), "k").empty());
}

TEST_F(ConsoleFormatHelperTest, TableHeadersAndContentFollowTheKeyOrderOfTheFirstObject) {
    // Parsed in the order title, id, state, zri; printed in key order zri, id, state, title.
    auto a = array(R"([{"title":"T1","id":"1","state":"","zri":"zri:ostrel:data:::c1"},
                       {"title":"Title two","id":"22","zri":"z"},
                       {"id":"3","state":"on"}])");
    // The width must not be smaller than the text, or the unsigned subtraction would wrap. It
    // counts bytes, which is enough for these ASCII values.
    auto pad = [](std::string text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
    EXPECT_EQ(h().generateTableHeaders(a, 2), pad("zri", 22) + pad("id", 4) + "state" + pad("title", 11));
    // Widths come from the longest value plus the gap of 2: 20 + 2 for zri, 2 + 2 for id and 9 + 2
    // for title. A row without a key prints blanks of the full width, so the columns after it stay
    // in place.
    EXPECT_EQ(h().generateContent(a, 2), pad("zri:ostrel:data:::c1", 22) + pad("1", 4) + pad("", 4) + pad("T1", 11) +
                                             NL +                                                                    //
                                             pad("z", 22) + pad("22", 4) + pad("", 4) + pad("Title two", 11) + NL +  //
                                             pad("", 22) + pad("3", 4) + pad("on", 4) + pad("", 11) + NL);
    EXPECT_EQ(h().generateTableHeaders(array("[]"), 2), "");
    // The first element alone decides the columns, so a first element that is no object gives no
    // headers even when an object follows.
    EXPECT_EQ(h().generateTableHeaders(array(R"(["x",{"a":1}])"), 2), "");
    EXPECT_EQ(h().generateContent(array(R"(["x"])"), 2), "");
    human_ = true;
    EXPECT_EQ(h().generateTableHeaders(array(R"([{"a":"xyz"}])"), 1), BOLD + "a   " + BOLD_OFF);
}

TEST_F(ConsoleFormatHelperTest, TableOfColumnDefinitions) {
    auto a = array(R"([{"name":"alpha","size":3},{"name":"b","size":12345}])");
    // Each column has a title, a member key, a gap and a function that formats the cell.
    std::vector<H::ColumnDefinition> columns{
        {"NAME", "name", 2, [](const boost::json::object& o, const std::string& k) { return H::optString(o, k); }},
        {"S", "size", 1, [](const boost::json::object& o, const std::string& k) { return "#" + H::optString(o, k); }},
    };
    // The first column is 5 + 2 wide because "alpha" is longer than its title. The second is 5 +
    // 1, measured on the stored 12345 and not on the formatted "#12345", which fills it exactly.
    // No line end follows the last row.
    EXPECT_EQ(h().formatJsonArray(columns, a), "NAME   S     " + NL + "alpha  #3    " + NL + "b      #12345");
    // Without rows the titles alone set the widths: 4 + 2 and 1 + 1.
    EXPECT_EQ(h().formatJsonArray(columns, array("[]")), "NAME  S ");
}

TEST_F(ConsoleFormatHelperTest, ListFormatInKeyOrderSkippingEmptyValues) {
    auto o = object(R"({"title":"T","id":"zri:ostrel:data:::c","state":"","zri":7,"list":[1],"none":null,
                        "nested":{"inner":"v","blank":""}})");
    std::string flat;
    // Empty, null and array members are left out, and so is the nested object while the first flag
    // is false. The number is printed as text.
    h().generateContentInListFormat(o, 8, 0, flat, false, false);
    EXPECT_EQ(flat, "zri     7" + NL + "id      zri:ostrel:data:::c" + NL + "title   T" + NL);

    // The text passed in is added to, not replaced, so several objects can be gathered in one
    // string.
    std::string indented = "head" + NL;
    h().generateContentInListFormat(object(R"({"a":"x"})"), 4, 2, indented, false, false);
    EXPECT_EQ(indented, "head" + NL + "  a   x" + NL);

    std::string deep;
    // With the first flag set, a nested object puts its key on a line of its own and its members
    // below it, indented by two more and padded to the same width.
    h().generateContentInListFormat(object(R"({"n":{"inner":"v"}})"), 8, 0, deep, true, false);
    EXPECT_EQ(deep, "n       " + NL + "  inner   v" + NL);

    human_ = true;
    std::string bold;
    h().generateContentInListFormat(object(R"({"a":"x","n":{"b":"y"}})"), 3, 1, bold, true, true);
    // Only the outer keys are bold; the nested key stays plain even though both flags and human_
    // are set. Its indent is 1 + 2.
    EXPECT_EQ(bold, " " + BOLD + "a  " + BOLD_OFF + "x" + NL + " " + BOLD + "n  " + BOLD_OFF + NL + "   b  y" + NL);

    // The two leading spaces show that trimming covers the whole string, including what was there
    // before the call, and not just the final line end.
    std::string trimmed = "  ";
    h().generateAndTrimOutput(object(R"({"a":"x","b":"y"})"), 3, trimmed, false);
    EXPECT_EQ(trimmed, "a  x" + NL + "b  y");
}

TEST_F(ConsoleFormatHelperTest, FormatHeaders) {
    struct Case {
        std::string key;
        std::string title;
    };
    // A capital letter after the first position starts a new word and is lowered, while the first
    // letter is raised. "Id" therefore stays one word.
    for (const auto& c : std::vector<Case>{{"nodes", "Nodes"},
                                           {"nodeCount", "Node count"},
                                           {"maxParallelJobsPerNode", "Max parallel jobs per node"},
                                           {"Id", "Id"},
                                           {"", ""}}) {
        EXPECT_EQ(H::formatHeaders(c.key), c.title) << c.key;
    }
}

TEST_F(ConsoleFormatHelperTest, FormatSizeUsesPowersOf1024AndAPoint) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale, where present, changes nothing
    struct Case {
        std::int64_t bytes;
        std::string text;
    };
    // The unit is chosen before rounding: 1048575 bytes are just under 1024 KB, so they print as
    // "1024.0 KB" and not "1.0 MB". Plain bytes have no decimal, and the largest 64-bit value, one
    // less than 2^63, rounds to 8.0 EB.
    for (const auto& c : std::vector<Case>{{0, "0 B"},
                                           {1023, "1023 B"},
                                           {1024, "1.0 KB"},
                                           {1536, "1.5 KB"},
                                           {1048575, "1024.0 KB"},
                                           {1048576, "1.0 MB"},
                                           {5LL * 1024 * 1024 * 1024, "5.0 GB"},
                                           {1LL << 40, "1.0 TB"},
                                           {1LL << 50, "1.0 PB"},
                                           {INT64_MAX, "8.0 EB"}}) {
        EXPECT_EQ(H::formatSize(c.bytes), c.text) << c.bytes;
    }
    // The locale belongs to the whole process, so it is set back for the tests that run later.
    std::setlocale(LC_ALL, "C");
}
