/*
 * Runs the converters that turn command-line option texts into values over tables of inputs, each
 * paired with the exact result. Accepted inputs are converted and compared directly, while refused
 * ones go through a helper that turns the ParameterException into its message. The tests share no
 * state and each call uses a fresh converter, so cases can be added or reordered freely. In the
 * tables a doubled backslash stands for one typed character, so "\\n" is a backslash and an n, and
 * "\n" is a real line break.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "platform/cli/converters/DateTimeToMillisConverter.h"
#include "platform/cli/converters/KeyObjectValueMapConverter.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/converters/SemiColonSplitter.h"
#include "platform/cli/converters/UnescapeDelimiterConverter.h"
#include "platform/cli/converters/ZriConverter.h"
#include "platform/cli/exception/ParameterException.h"

using namespace ostrel::platform::cli;

namespace {

// Returns the empty string when nothing is thrown, so an expected message must not be empty.
// Exceptions of other types are not caught and fail the test that called it.
template <typename Action>
std::string refusal(Action action) {
    try {
        action();
    } catch (const ParameterException& e) {
        return e.what();
    }
    return "";
}

using Pieces = std::vector<std::string>;

TEST(ConvertersTest, Splitters) {
    // Outside quotes a typed \n separates just like a real line break, but a typed \t does not.
    // Quotes stay in the piece and shield what they enclose, and an unclosed quote holds the rest
    // of the text together as one piece.
    const std::pair<std::string, Pieces> spaces[] = {
        {"a=1 b=2", {"a=1", "b=2"}},
        {"  a=1   b=2  ", {"a=1", "b=2"}},
        {"a='x y' b=2", {"a='x y'", "b=2"}},
        {"a=1\\nb=2", {"a=1", "b=2"}},
        {"a=1\nb=2\r\nc=3", {"a=1", "b=2", "c=3"}},
        {"a='1\\n2' b", {"a='1\\n2'", "b"}},
        {"a='1\n2'", {"a='1\n2'"}},
        {"a\\tb", {"a\\tb"}},
        {"", {}},
        {"\\n\\n", {}},
        {"'unclosed quote x", {"'unclosed quote x"}},
    };
    for (const auto& [value, pieces] : spaces) {
        EXPECT_EQ(NotQuotedSpaceSplitter().split(value), pieces) << value;
    }
    // An empty piece in the middle is kept but one at the end is dropped, so "a;;b;" gives three
    // pieces and not four.
    const std::pair<std::string, Pieces> semicolons[] = {
        {"a;b", {"a", "b"}},
        {"p.age>20;p.name=x", {"p.age>20", "p.name=x"}},
        {"a;;b;", {"a", "", "b"}},
        {"a", {"a"}},
        {"", {}},
    };
    for (const auto& [value, pieces] : semicolons) {
        EXPECT_EQ(SemiColonSplitter().split(value), pieces) << value;
    }
}

TEST(ConvertersTest, KeyValues) {
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(KeyValueMapConverter().convert("a=b"), (Pair{"a", "b"}));
    EXPECT_EQ(KeyValueMapConverter().convert("a="), (Pair{"a", ""}));
    // The first = divides key from value, so later ones belong to the value; an empty key or value
    // is accepted.
    EXPECT_EQ(KeyValueMapConverter().convert("a=b=c"), (Pair{"a", "b=c"}));
    EXPECT_EQ(KeyValueMapConverter().convert("=b"), (Pair{"", "b"}));
    EXPECT_EQ(refusal([] { KeyValueMapConverter().convert("ab"); }), "ab is not a valid key=value pair");

    // The right side is the JSON the value must equal. Twenty nines do not fit a 64-bit integer
    // and become the double 1e20, while 1e999 is beyond a double and stays text. Single quotes
    // force text and are removed, so '1' is the text 1, but a lone quote is kept. Hexadecimal, NaN
    // and a trailing f are not read as numbers.
    const std::pair<std::string, std::string> typed[] = {
        {"k=1", "1"},
        {"k=-42", "-42"},
        {"k=+7", "7"},
        {"k=1.5", "1.5"},
        {"k=.5", "0.5"},
        {"k=2.", "2.0"},
        {"k=1e3", "1000.0"},
        {"k=1.5E-2", "0.015"},
        {"k=99999999999999999999", "1e20"},
        {"k=TRUE", "true"},
        {"k=false", "false"},
        {"k='quoted text'", "\"quoted text\""},
        {"k=''", "\"\""},
        {"k='", "\"'\""},
        {"k='1'", "\"1\""},
        {"k=1.0f", "\"1.0f\""},
        {"k=0x1F", "\"0x1F\""},
        {"k=1e", "\"1e\""},
        {"k=NaN", "\"NaN\""},
        {"k=", "\"\""},
        {"k=a=b", "\"a=b\""},
        {"k=1e999", "\"1e999\""},
    };
    for (const auto& [text, json] : typed) {
        auto [key, value] = KeyObjectValueMapConverter().convert(text);
        EXPECT_EQ(key, "k");
        EXPECT_EQ(value, boost::json::parse(json)) << text << " -> " << boost::json::serialize(value);
    }
    // Whole digits give an integer and a decimal point gives a double, even when the fraction is
    // zero.
    EXPECT_TRUE(KeyObjectValueMapConverter().convert("k=12").second.is_int64());
    EXPECT_TRUE(KeyObjectValueMapConverter().convert("k=12.0").second.is_double());
    EXPECT_EQ(refusal([] { KeyObjectValueMapConverter().convert("k"); }), "k is not a valid key=value pair");
}

TEST(ConvertersTest, DatesToMillis) {
    // Texts are read as UTC and missing parts take their lowest value: 2024-02 is midnight on 1
    // February, 31 days of 86400000 ms after 1704067200000, which makes 1706745600000. Times
    // before 1970 are negative.
    const std::pair<std::string, std::int64_t> accepted[] = {
        {"1970", 0},
        {"2024", 1704067200000},
        {"2024-02", 1706745600000},
        {"2024-02-29", 1709164800000},
        {"2024-02-29T13", 1709211600000},
        {"2024-02-29T13:45", 1709214300000},
        {"2024-02-29T13:45:30", 1709214330000},
        {"1969-12-31T23:59:59", -1000},
    };
    for (const auto& [text, millis] : accepted) {
        EXPECT_EQ(DateTimeToMillisConverter().convert(text), millis) << text;
        EXPECT_EQ(DateTimeToMillisWithNoneConverter().convert(text), millis) << text;
    }
    // Calendar limits are checked, so 29 February fails in 2023 but passes in 2024 above. Zones,
    // fractions of a second and a space in place of T are refused, and so is none, which belongs
    // to the other converter.
    for (const char* text :
         {"", "24", "2024-2", "2024-13", "2023-02-29", "2024-04-31", "2024-01-01T24", "2024-01-01T10:60",
          "2024-01-01 10:00", "2024-01-01T10:00:00Z", "2024-01-01T10:00:00.5", "none", "abcd"}) {
        EXPECT_EQ(refusal([&] { DateTimeToMillisConverter().convert(text); }), "cannot parse date value") << text;
    }
    // Fractions of a second are refused, so dates come out in whole thousands and -1 cannot be
    // mistaken for one.
    EXPECT_EQ(DateTimeToMillisWithNoneConverter().convert("None"), -1);
    EXPECT_EQ(refusal([] { DateTimeToMillisWithNoneConverter().convert("never"); }), "cannot parse date value");
}

TEST(ConvertersTest, Delimiters) {
    const std::pair<std::string, std::string> cases[] = {
        {",", ","},
        {"\\t", "\t"},
        {"\\n\\r\\b\\f", "\n\r\b\f"},
        {"\\\"\\'\\\\", "\"'\\"},
        {"\\001", "\x01"},
        {"\\7", "\x07"},
        {"\\101B", "AB"},
        {"\\477",
         "\x27"
         "7"},
        {"\\0", std::string(1, '\0')},
        {"\\u0041\\u00e9", "A\xc3\xa9"},
        {"\\uD83D\\uDE00", "\xf0\x9f\x98\x80"},
        {"\\q", "q"},
        {"a\\", "a\\"},
        {"", ""},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(UnescapeDelimiterConverter().convert(value), expected) << value;
    }
    EXPECT_EQ(refusal([] { UnescapeDelimiterConverter().convert("\\u12"); }), "Unable to parse unicode value: \\u12");
    EXPECT_EQ(refusal([] { UnescapeDelimiterConverter().convert("\\u12zz"); }), "Unable to parse unicode value: 12zz");
    // This converter leaves the typed escape as it is, so the result is still a backslash and a t.
    EXPECT_EQ(EscapeDelimiterConverter().convert("\\t"), "\\t");
}

TEST(ConvertersTest, ResourceNames) {
    EXPECT_EQ(ZriConverter().convert("zri:local:data:::c").resource(), "c");
    std::string message = refusal([] { ZriConverter().convert("zri:local:data"); });
    // Only the start of the message is fixed; rfind with position 0 can match nowhere but at the
    // beginning.
    EXPECT_EQ(message.rfind("requirement failed: ", 0), 0u) << message;
}

}  // namespace
