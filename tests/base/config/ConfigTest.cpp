/*
 * Checks the configuration reader from single path expressions up to the layered load of a
 * program. Documents are parsed from text or from files in a temporary folder, then resolved,
 * which replaces the substitutions, and then read through typed getters. Failures are judged by
 * the origin, line, key and detail that ConfigException carries. Several tests build documents
 * that would exhaust memory or the stack and pin down the exact line at which a bound stops them,
 * so a change to a bound shows up there. The loader tests work on state shared by the process,
 * namely environment variables and registered reference texts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/config/Config.h"
#include "base/config/ConfigLoader.h"
#include "base/config/ConfigNode.h"
#include "base/config/ReferenceConfig.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using base::config::Config;
using base::config::ConfigException;
using namespace std::chrono_literals;

namespace {

using qev::test::ScopedEnv;
using TempFolder = qev::test::TempDir;

// Parses and resolves in one step, since values cannot be read while substitutions are open. A
// failure of either step carries the origin "test.conf".
Config parse(const std::string& text) {
    return Config::parseString(text, "test.conf").resolve();
}

// The lines line(0) .. line(count - 1), each ending in a newline.
std::string lines(int count, const std::function<std::string(const std::string&, const std::string&)>& line) {
    std::string text;
    // The callback gets the index and its successor as text, so a line can define one key from the
    // one before: for i = 0 it can write "v1 = ${v0}${v0}".
    for (int i = 0; i < count; ++i) text += line(std::to_string(i), std::to_string(i + 1)) + "\n";
    return text;
}

// The failure of a step that must fail with a ConfigException (any other exception fails the test).
template <typename F>
ConfigException failureOf(F&& step) {
    try {
        step();
    } catch (const ConfigException& e) {
        return e;
    }
    ADD_FAILURE() << "accepted";
    return ConfigException("", 0, "", "<accepted>");
}

// Paths of plain elements and paths the full parser reads (quotes, blanks) give the same elements; malformed ones
// fail with the parser's messages.
TEST(ConfigTest, PathExpressionsSplitAsTheParserReadsThem) {
    using base::config::detail::Path;
    const base::config::detail::Origin origin{std::make_shared<const std::string>("paths"), 3};
    std::string deep;
    // Joins k0 to k511 with dots, which makes 512 elements, the deepest path that is accepted. The
    // refused list below appends ".k512" and so has 513.
    for (int i = 0; i < 512; ++i) deep += (i ? ".k" : "k") + std::to_string(i);
    // Blanks around a dot are dropped, blanks inside an element belong to it, and a quoted dot
    // does not split. An empty element is allowed only when it is quoted.
    const std::pair<std::string, Path> read[] = {
        {"a", {"a"}},
        {"a.b.c", {"a", "b", "c"}},
        {"max-retries.k_2.10", {"max-retries", "k_2", "10"}},
        {"include", {"include"}},
        {"a.\"b.c\".d", {"a", "b.c", "d"}},
        {"a . b", {"a", "b"}},
        {"a b.c", {"a b", "c"}},
        {"\"\"", {""}},
        {"é.x", {"é", "x"}},
    };
    for (const auto& [text, expected] : read) {
        EXPECT_EQ(base::config::detail::parsePathExpression(text, origin), expected) << text;
    }
    EXPECT_EQ(base::config::detail::parsePathExpression(deep, origin).size(), 512u);
    const std::pair<std::string, std::string> refused[] = {
        {"", "expected a key"},
        {"a..b", "invalid key: empty path element"},
        {".a", "invalid key: empty path element"},
        {"a.", "expected a key"},
        {"a=b", "invalid path expression"},
        {"a$b", "invalid character '$' in key"},
        {deep + ".k512", "objects are nested too deeply"},
        {"include \"a\"", "invalid path expression"},
    };
    for (const auto& refusal : refused) {
        // A plain reference instead of a structured binding, because the lambda below captures it,
        // and before C++20 a structured binding cannot be captured.
        const std::string& text = refusal.first;
        ConfigException e = failureOf([&] { base::config::detail::parsePathExpression(text, origin); });
        EXPECT_NE(std::string(e.what()).find(refusal.second), std::string::npos) << text << ": " << e.what();
    }
}

// Members around a substitution keep their values and order; an optional substitution with nothing behind it drops
// its member or list element.
TEST(ConfigTest, ResolvingKeepsMembersAroundSubstitutions) {
    // Relies on QEV_CONFIG_TEST_UNSET being absent from the environment. Then mixed loses b and
    // keeps a, c, d in their order, and the list of four entries shrinks to 1, 1, 3.
    Config c = parse(R"(
        plain { x = 1, y = [a, b] }
        mixed { a = 1, b = ${?QEV_CONFIG_TEST_UNSET}, c = ${plain.x}, d { e = 4 } }
        list = [1, ${?QEV_CONFIG_TEST_UNSET}, ${plain.x}, 3]
    )");
    EXPECT_EQ(c.getConfig("mixed").keys(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(c.getInt("mixed.c"), 1);
    EXPECT_EQ(c.getInt("mixed.d.e"), 4);
    EXPECT_EQ(c.getStringList("list"), (std::vector<std::string>{"1", "1", "3"}));
    EXPECT_EQ(c.getStringList("plain.y"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.keys(), (std::vector<std::string>{"plain", "mixed", "list"}));
}

// One document and the text expected at a path. The path is itself an expression, so a key that
// contains a dot has to be given with its quotes.
struct StringCase {
    const char* name;
    const char* document;
    const char* path;
    const char* expected;
};

class StringValues : public testing::TestWithParam<StringCase> {};

TEST_P(StringValues, ReadsTheExpectedText) {
    // Has to be set before parse, because the environment is consulted while substitutions are
    // resolved.
    ScopedEnv env("QEV_CONFIG_TEST_VAR", "from-env");
    const auto& c = GetParam();
    EXPECT_EQ(parse(c.document).getString(c.path), c.expected) << c.document;
}

// The less obvious rules: a substitution sees the final value of another key, but a reference of a
// key to itself means its earlier value, so "a = x" and "a = ${a}y" give "xy". The environment is
// asked only when the tree has no such key. In triple quotes a backslash is an ordinary character,
// and of five closing quotes the last three end the text while the first two belong to it. The
// name of a case becomes part of the test name, so it has to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Documents, StringValues,
    testing::Values(
        StringCase{"Unquoted", "a = hello", "a", "hello"},
        StringCase{"UnquotedWithBlanks", "a = 10 minutes  # comment", "a", "10 minutes"},
        StringCase{"Quoted", R"(a = "x\ty\"z\u00e9")", "a", "x\ty\"z\xC3\xA9"}, StringCase{"Colon", "a : b", "a", "b"},
        StringCase{"SlashComment", "a = b // comment\n", "a", "b"},
        StringCase{"HashInQuotes", R"(a = "b # not a comment")", "a", "b # not a comment"},
        StringCase{"DottedPath", "a.b.c = 1", "a.b.c", "1"},
        StringCase{"QuotedKeyWithDot", R"("a.b" = 1)", R"("a.b")", "1"},
        StringCase{"NestedBraces", "a { b { c = deep } }", "a.b.c", "deep"},
        StringCase{"BracedRoot", "{ a = 1, b = 2 }", "b", "2"},
        StringCase{"TripleQuoted", "a = \"\"\"line1\n\"quoted\" \\n\nline3\"\"\"", "a", "line1\n\"quoted\" \\n\nline3"},
        StringCase{"TripleQuotedExtraQuotes", "a = \"\"\"x\"\"\"\"\"", "a", "x\"\""},
        StringCase{"Substitution", "b = world\na = ${b}", "a", "world"},
        StringCase{"SubstitutionConcat", "b = world\na = hello ${b}.", "a", "hello world."},
        StringCase{"SubstitutionQuotedConcat", "b = /usr\na = ${b}\"/bin\"", "a", "/usr/bin"},
        StringCase{"ForwardSubstitution", "a = ${b.c}\nb.c = later", "a", "later"},
        StringCase{"ChainedSubstitution", "a = ${b}\nb = ${c}\nc = end", "a", "end"},
        StringCase{"SubstitutionSeesFinalValue", "b = first\na = ${b}\nb = second", "a", "second"},
        StringCase{"EnvironmentFallback", "a = ${QEV_CONFIG_TEST_VAR}", "a", "from-env"},
        StringCase{"OptionalEnvironment", "a = default\na = ${?QEV_CONFIG_TEST_VAR}", "a", "from-env"},
        StringCase{"OptionalMissingKeepsEarlier", "a = default\na = ${?QEV_CONFIG_TEST_UNSET}", "a", "default"},
        StringCase{"TreeBeforeEnvironment", "QEV_CONFIG_TEST_VAR = tree\na = ${QEV_CONFIG_TEST_VAR}", "a", "tree"},
        StringCase{"SelfReference", "a = x\na = ${a}y", "a", "xy"},
        StringCase{"LaterValueReplaces", "a = 1\na = two", "a", "two"},
        StringCase{"NumberAsString", "a = 42", "a", "42"}, StringCase{"BoolAsString", "a = true", "a", "true"},
        StringCase{"IncludeAsKey", "include = 5", "include", "5"},
        StringCase{"WindowsLineEnds", "a = 1\r\nb = two\r\n", "b", "two"},
        StringCase{"OneLineMembers", "a = 1, b { c = x, d = y }, e = 3", "b.d", "y"},
        StringCase{"Url", R"(a = "https://host.example/path?q=1")", "a", "https://host.example/path?q=1"}),
    [](const auto& info) { return info.param.name; });

// hasPath through objects, values, lists and nulls, and with a quoted key; a configuration with substitutions not
// yet resolved is refused.
TEST(ConfigTest, HasPathHoldsForSettingsThatAreThereAndNotNull) {
    const Config c = parse(R"(
        a { b { c = 1, n = null }, list = [1] }
        "dotted.key" = x
    )");
    // A null counts as not there, and a path that goes on below a number or a list gives false and
    // not an exception. Without its quotes dotted.key means the member key of an object dotted,
    // which does not exist.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a", true},         {"a.b", true},         {"a.b.c", true},           {"a.list", true},
        {"a.b.n", false},    {"a.b.c.d", false},    {"a.list.x", false},       {"a.missing.c", false},
        {"missing", false},  {"dotted.key", false}, {"\"dotted.key\"", true},
    };
    for (const auto& [path, there] : cases) {
        EXPECT_EQ(c.hasPath(path), there) << path;
    }
    // The setting a has no substitution of its own; the open one in b is enough to refuse the
    // question.
    EXPECT_THROW((void)Config::parseString("a = 1, b = ${a}", "test.conf").hasPath("a"), ConfigException);
}

TEST(ConfigTest, ObjectsMergeAndOtherValuesReplace) {
    // Only two objects merge. When one side is a plain value the later one replaces the earlier
    // entirely, in both directions: b turns from object to text and d from text to object.
    Config c = parse(R"(
        a { x = 1, y = 2 }
        a { y = 3, z = 4 }
        b { x = 1 }
        b = replaced
        d = plain
        d { x = 5 }
    )");
    EXPECT_EQ(c.getInt("a.x"), 1);
    EXPECT_EQ(c.getInt("a.y"), 3);
    EXPECT_EQ(c.getInt("a.z"), 4);
    EXPECT_EQ(c.getString("b"), "replaced");
    EXPECT_EQ(c.getInt("d.x"), 5);
    // An overwritten member keeps its first position: y is set again in the second block but stays
    // ahead of z.
    EXPECT_EQ(c.getConfig("a").keys(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST(ConfigTest, SubstitutedObjectWithOverridesInheritsTheRest) {
    // A service section is the base section with some keys replaced; a later change of the base reaches it.
    Config reference = Config::parseString(R"(
        request-executor { max-redirects = 5, pool { max-connections = 16, max-open-requests = 16, max-retries = 5 } }
        blob.request-executor = ${request-executor} { pool { max-connections = 512, max-open-requests = 512 } }
        index.request-executor = ${request-executor}
    )",
                                           "reference");
    Config app = Config::parseString("request-executor.pool.max-retries = 9", "application");
    // The order is essential: the layers are merged first and resolved afterwards. Had the
    // reference been resolved alone, its copies of request-executor would already hold 5 and the 9
    // of the application would not reach the blob and index sections.
    Config c = app.withFallback(reference).resolve();
    EXPECT_EQ(c.getInt("blob.request-executor.pool.max-connections"), 512);
    EXPECT_EQ(c.getInt("blob.request-executor.pool.max-open-requests"), 512);
    EXPECT_EQ(c.getInt("blob.request-executor.pool.max-retries"), 9);
    EXPECT_EQ(c.getInt("blob.request-executor.max-redirects"), 5);
    EXPECT_EQ(c.getInt("index.request-executor.pool.max-connections"), 16);
    EXPECT_EQ(c.getInt("index.request-executor.pool.max-retries"), 9);
}

TEST(ConfigTest, ObjectSelfReferenceExtendsTheEarlierObject) {
    // The reference to a within its own definition means the object defined before it, and an
    // object written next to it is merged in.
    Config c = parse("a { x = 1 }\na = ${a} { y = 2 }");
    EXPECT_EQ(c.getInt("a.x"), 1);
    EXPECT_EQ(c.getInt("a.y"), 2);
}

TEST(ConfigTest, ListSelfReferenceAppends) {
    // l looks back to [1, 2] and gains 3, while m, being another key, sees the final list.
    Config c = parse("l = [1, 2]\nl = ${l} [3]\nm = ${l}");
    EXPECT_EQ(c.getStringList("l"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(c.getStringList("m"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(ConfigTest, ScalarsListsAndNull) {
    // Inside a list a line end separates elements just as a comma does, and a comma after the last
    // element adds none. Lists written side by side join into one.
    Config c = parse(R"(
        i = -17
        big = 9000000000
        d = 2.5e3
        t = true
        f = false
        yes = "yes"
        n = null
        list = [ a, "b", 3,
                 true ]
        multi = [
          one
          two,
        ]
        joined = [1, 2] [3]
        empty = []
    )");
    EXPECT_EQ(c.getInt("i"), -17);
    // 9,000,000,000 does not fit in 32 bits, so this value needs getLong; getInt refuses values
    // out of its range.
    EXPECT_EQ(c.getLong("big"), 9000000000LL);
    EXPECT_DOUBLE_EQ(c.getDouble("d"), 2500.0);
    EXPECT_TRUE(c.getBool("t"));
    EXPECT_FALSE(c.getBool("f"));
    // The value is the quoted text "yes", so words are accepted for a boolean as well as true and
    // false.
    EXPECT_TRUE(c.getBool("yes"));
    EXPECT_FALSE(c.hasPath("n"));
    EXPECT_FALSE(c.hasPath("missing"));
    // Asking below a plain number is answered with false and does not fail.
    EXPECT_FALSE(c.hasPath("i.below"));
    EXPECT_TRUE(c.hasPath("i"));
    EXPECT_EQ(c.getStringList("list"), (std::vector<std::string>{"a", "b", "3", "true"}));
    EXPECT_EQ(c.getStringList("multi"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(c.getStringList("joined"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(c.getStringList("empty").empty());
}

struct DurationCase {
    const char* text;
    std::chrono::nanoseconds expected;
};

TEST(ConfigTest, Durations) {
    // A number without a unit is milliseconds, so 250 and 250ms are equal. Fractions work: 1.5s is
    // 1500 ms. The letter m means minutes here, but mebibytes among the sizes.
    const DurationCase cases[] = {
        {"15s", 15s},          {"1m", 1min},
        {"60 sec", 60s},       {"600s", 600s},
        {"10 minutes", 10min}, {"90s", 90s},
        {"250", 250ms},        {"250ms", 250ms},
        {"2 hours", 2h},       {"1d", 24h},
        {"1.5s", 1500ms},      {"3 us", 3us},
        {"7ns", 7ns},          {"infinite", Config::kInfinite},
    };
    for (const auto& c : cases) {
        Config config = parse(std::string("v = ") + c.text);
        EXPECT_EQ(config.getDuration("v"), c.expected) << c.text;
        // Once more as quoted text, since a bare 250 is a number in the document while "250" is a
        // string, and both have to give the same duration.
        Config quoted = parse(std::string("v = \"") + c.text + "\"");
        EXPECT_EQ(quoted.getDuration("v"), c.expected) << c.text;
    }
}

TEST(ConfigTest, Sizes) {
    // Units such as kB and GB count in thousands, KiB and MiB as well as single letters in steps
    // of 1024: 1024 kB is 1,024,000 bytes, but 2K is 2048. A bare number is bytes, and 1.5 KiB is
    // 1536.
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"30 MiB", 30ULL << 20},
        {"10 MiB", 10ULL << 20},
        {"1024 kB", 1024000},
        {"10m", 10ULL << 20},
        {"512", 512},
        {"2K", 2048},
        {"1 GB", 1000000000},
        {"3 GiB", 3ULL << 30},
        {"7 bytes", 7},
        {"1.5 KiB", 1536},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parse(std::string("v = ") + text).getBytes("v"), expected) << text;
    }
}

// A document that must fail, with the place the failure has to name. Where read is set, parsing
// and resolving have to succeed and only the getter may fail.
struct FailureCase {
    const char* name;
    const char* document;
    std::function<void(const Config&)> read;  // empty: the parse or the resolution itself fails
    int line;
    const char* key;
    const char* message;  // a part of the message
};

TEST(ConfigTest, FailuresNameFileLineAndKey) {
    const FailureCase cases[] = {
        {"unterminated", "a = 1\nb = \"open", {}, 2, "b", "unterminated quoted string"},
        {"no separator", "a = 1\n\nb\nc = 2", {}, 3, "b", "expected '=', ':' or '{'"},
        {"missing brace", "a {\n b = 1\n", {}, 3, "a", "expected '}'"},
        {"bad escape", "a = \"\\q\"", {}, 1, "a", "invalid escape"},
        {"unresolved",
         "x = 1\nabc = ${nowhere.at.all}",
         {},
         2,
         "abc",
         "could not resolve substitution ${nowhere.at.all}"},
        {"cycle", "a = ${b}\nb = ${a}", {}, 1, "a", "cycle"},
        {"object cycle", "a { b = ${a} }", {}, 1, "a", "cycle"},
        {"concat mix", "o = { x = 1 }\na = ${o} text", {}, 2, "a", "cannot concatenate"},
        {"missing key", "a { b = 1 }", [](const Config& c) { c.getString("a.c"); }, 1, "a.c",
         "no configuration setting found"},
        {"null key", "a = 1\nn = null", [](const Config& c) { c.getString("n"); }, 2, "n",
         "no configuration setting found"},
        {"wrong type", "a = 1\nb = text", [](const Config& c) { c.getInt("b"); }, 2, "b",
         "has type string rather than number"},
        {"object as string", "a { b = 1 }", [](const Config& c) { c.getString("a"); }, 1, "a",
         "has type object rather than string"},
        {"int range", "big = 3000000000", [](const Config& c) { c.getInt("big"); }, 1, "big", "out of range"},
        {"bad duration", "\nd = 5 fortnights", [](const Config& c) { c.getDuration("d"); }, 2, "d", "unknown unit"},
        {"bad size", "s = -1 MiB", [](const Config& c) { c.getBytes("s"); }, 1, "s", "negative"},
        {"list element", "l = [a, {x = 1}]", [](const Config& c) { c.getStringList("l"); }, 1, "l", "list element 1"},
        {"not a list", "l = a", [](const Config& c) { c.getStringList("l"); }, 1, "l", "rather than list"},
        {"append", "l = [1]\nl += 2", {}, 2, "l", "'+=' is not supported"},
        {"empty value", "a =\nb = 1", {}, 1, "a", "expected a value"},
        {"array root", "[1, 2]", {}, 1, "", "must be an object"},
    };
    for (const auto& c : cases) {
        try {
            Config config = Config::parseString(c.document, "test.conf").resolve();
            // Calling an empty std::function would throw std::bad_function_call, so cases that
            // must fail earlier skip this step.
            if (c.read) c.read(config);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const ConfigException& e) {
            EXPECT_EQ(e.origin(), "test.conf") << c.name;
            EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
            EXPECT_EQ(e.key(), c.key) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            // Place and line also have to stand in the message itself in the form file:line, as a
            // user often sees nothing but the text.
            EXPECT_NE(std::string(e.what()).find("test.conf:" + std::to_string(c.line)), std::string::npos) << e.what();
        }
    }
}

// The reader bounds three kinds of depth: nested values, long key paths, and chains of
// substitutions, which have a wider bound of their own, as 1000 links still resolve.
TEST(ConfigTest, NestingIsBoundedInsteadOfOverflowingTheStack) {
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    // Deep but sensible nesting reads fine.
    Config deep = parse("a = " + repeat("[", 400) + "1" + repeat("]", 400) + "\nb " + repeat("{ x ", 400) + "= 1" +
                        repeat(" }", 400));
    EXPECT_EQ(deep.getInt("b" + repeat(".x", 400)), 1);
    // Each key refers to the next and only the last has a value, so resolving a0 has to follow the
    // whole chain before it gets an answer: chain(2) is a0 = ${a1}, a1 = ${a2}, a2 = 1.
    auto chain = [](int length) {
        std::string text;
        for (int i = 0; i < length; ++i) text += "a" + std::to_string(i) + " = ${a" + std::to_string(i + 1) + "}\n";
        return text + "a" + std::to_string(length) + " = 1\n";
    };
    EXPECT_EQ(parse(chain(1000)).getInt("a0"), 1);
    try {
        parse(chain(5000));
        ADD_FAILURE() << "accepted";
    } catch (const ConfigException& e) {
        EXPECT_NE(std::string(e.what()).find("substitutions are nested too deeply"), std::string::npos) << e.what();
    }
    // Nesting that would overflow the stack fails like any other malformed document.
    for (const auto& document :
         {"a = " + repeat("[", 200000), "a = " + repeat("{ x = ", 200000), "a" + repeat(".k", 100000) + " = 1"}) {
        try {
            parse(document);
            ADD_FAILURE() << "accepted";
        } catch (const ConfigException& e) {
            EXPECT_EQ(e.line(), 1);
            // Prints only the start of the message, because the documents are hundreds of
            // thousands of characters long.
            EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos)
                << std::string(e.what()).substr(0, 200);
        }
    }
}

// Two separate bounds apply: one on the total size of what substitutions build in a document, one
// on how often a single key may build on its own earlier values.
TEST(ConfigTest, WhatSubstitutionsBuildIsBounded) {
    // Each line doubles the one before: without a bound, forty lines would take all memory.
    ScopedEnv unset("QEV_CONFIG_TEST_UNSET", std::nullopt);
    ScopedEnv big("QEV_CONFIG_TEST_BIG", std::string(1 << 20, 'x'));
    struct Case {
        const char* name;
        std::string document;
        int line;
        const char* key;
        const char* message;
    };
    // The total counts, not the largest value. In the list case v1 to v17 hold 262,142 elements
    // together, just under 2^18 = 262,144, and v18 passes that. In the object case o1 to o723 hold
    // 261,726 members together, and o724 brings the sum to 724 * 725 / 2 = 262,450.
    const char* const tooLarge = "substitutions build values larger than 16 MiB in all";
    const char* const tooManyLayers = "the value builds on its earlier values too many times (more than 2048)";
    const Case cases[] = {
        {"text doubled",
         "v0 = x\n" + lines(40, [](auto i, auto next) { return "v" + next + " = ${v" + i + "}${v" + i + "}"; }), 25,
         "v24", tooLarge},
        {"text doubled in place", "a = x\n" + lines(40, [](auto, auto) { return "a = ${a}${a}"; }), 25, "a", tooLarge},
        {"list doubled",
         "v0 = [x]\n" + lines(40, [](auto i, auto next) { return "v" + next + " = ${v" + i + "} ${v" + i + "}"; }), 19,
         "v18", tooLarge},
        {"object extended",
         "o0 {}\n" +
             lines(2000, [](auto i, auto next) { return "o" + next + " = ${o" + i + "} { k" + next + " = 1 }"; }),
         725, "o724", tooLarge},
        {"environment copied", lines(20, [](auto i, auto) { return "k" + i + " = ${QEV_CONFIG_TEST_BIG}"; }), 17, "k16",
         tooLarge},
        {"list appended", "a = []\n" + lines(3000, [](auto, auto) { return "a = ${a} [1]"; }), 2050, "a",
         tooManyLayers},
        {"optional chain", lines(3000, [](auto, auto) { return "a = ${?QEV_CONFIG_TEST_UNSET}"; }), 2050, "a",
         tooManyLayers},
    };
    for (const auto& c : cases) {
        ConfigException e = failureOf([&] { Config::parseString(c.document, "test.conf").resolve(); });
        EXPECT_EQ(e.origin(), "test.conf") << c.name;
        EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
        EXPECT_EQ(e.key(), c.key) << c.name << ": " << e.what();
        EXPECT_EQ(e.detail(), c.message) << c.name;
    }
    // Below the bound they work as ever.
    Config fine = parse("a = x\n" + lines(10, [](auto, auto) { return "a = ${a}${a}"; }) + "l = []\n" +
                        lines(100, [](auto i, auto) { return "l = ${l} [" + i + "]"; }) + "e = ${QEV_CONFIG_TEST_BIG}");
    // Ten doublings of one character give 2^10 = 1024.
    EXPECT_EQ(fine.getString("a"), std::string(1024, 'x'));
    EXPECT_EQ(fine.getStringList("l").size(), 100u);
    EXPECT_EQ(fine.getStringList("l").back(), "99");
    EXPECT_EQ(fine.getString("e").size(), 1u << 20);
}

TEST(ConfigTest, IncludesAreParsedOnceAndBounded) {
    TempFolder dir;
    // Each file includes the next twice: 2^n includes in all.
    auto twice = [&](const std::string& folder, int files) {
        // Writes f0 to f(files - 1), each with a key of its own and two includes of its successor.
        // The last file refers to k0 of the first, which works because substitutions are resolved
        // in the finished tree and not file by file.
        for (int i = 0; i < files; ++i) {
            const std::string next = "f" + std::to_string(i + 1) + ".conf";
            dir.write(folder + "/f" + std::to_string(i) + ".conf", "k" + std::to_string(i) + " = " + std::to_string(i) +
                                                                       "\ninclude \"" + next + "\"\ninclude \"" + next +
                                                                       "\"\n");
        }
        dir.write(folder + "/f" + std::to_string(files) + ".conf", "end = ${k0}-end\n");
        return dir.path() / folder / "f0.conf";
    };
    Config eight = Config::parseFile(twice("eight", 8)).resolve();  // 510 includes
    EXPECT_EQ(eight.getString("end"), "0-end");
    EXPECT_EQ(eight.getInt("k7"), 7);
    // No resolve is needed for the failure: includes are counted while files are read. Without the
    // bound, 41 files would mean 2^42 - 2 includes.
    ConfigException many = failureOf([&] { Config::parseFile(twice("forty-one", 41)); });
    EXPECT_NE(many.detail().find("too many includes: more than 1024 files are included"), std::string::npos)
        << many.what();

    // A file included in several places is read anew for each: substitutions follow where it stands.
    dir.write("shared/inner.conf", "x = 1\ny = ${x}\nlist = [${x}]\n");
    // ${x} in the included text means the x beside it, wherever the include stands, and in its
    // final value. In b the later b.x = 2 wins and at the root the later x = 3, while a and c keep
    // the 1 of the file.
    auto shared = dir.write("shared/main.conf",
                            "a { include \"inner.conf\" }\nb { include \"inner.conf\" }\nb.x = 2\n"
                            "include \"inner.conf\"\nx = 3\nc { include \"inner.conf\" }\n");
    Config c = Config::parseFile(shared).resolve();
    EXPECT_EQ(c.getString("a.y"), "1");
    EXPECT_EQ(c.getString("b.y"), "2");
    EXPECT_EQ(c.getString("y"), "3");
    EXPECT_EQ(c.getStringList("a.list"), std::vector<std::string>{"1"});
    EXPECT_EQ(c.getStringList("b.list"), std::vector<std::string>{"2"});
    EXPECT_EQ(c.getString("c.y"), "1");

    // Repeats count with their size too.
    dir.write("size/big.conf", "# " + std::string(1 << 20, 'c') + "\nbig = 1\n");
    auto sized = dir.write("size/main.conf", lines(20, [](auto, auto) { return "include \"big.conf\""; }));
    ConfigException large = failureOf([&] { Config::parseFile(sized); });
    EXPECT_EQ(large.origin(), sized.string());
    EXPECT_EQ(large.line(), 16);
    EXPECT_EQ(large.detail(), "the included files are larger than 16 MiB in all, counting repeats");
}

TEST(ConfigTest, IncludeNestingIsBoundedLikeValueNesting) {
    TempFolder dir;
    // A chain of files, each including the next from where `include` stands.
    auto chain = [&](const std::string& folder, int files, const std::string& before, const std::string& after) {
        for (int i = 0; i < files; ++i) {
            const std::string n = std::to_string(i);
            dir.write(folder + "/f" + n + ".conf", "k" + n + " = " + n + "\n" + before + "include \"f" +
                                                       std::to_string(i + 1) + ".conf\"" + after + "\n");
        }
        dir.write(folder + "/f" + std::to_string(files) + ".conf", "end = 1\n");
        return dir.path() / folder / "f0.conf";
    };
    Config fine = Config::parseFile(chain("fine", 100, "", "")).resolve();
    EXPECT_EQ(fine.getInt("k99"), 99);
    EXPECT_EQ(fine.getInt("end"), 1);
    struct Case {
        std::string folder, before, after;
        int last;  // the file whose include is refused
    };
    // Counting f0 as level 1, the plain chain has f511 at level 512. With three levels a file,
    // f170 stands at 1 + 3 * 170 = 511. In both cases the next file would lie beyond 512.
    const Case cases[] = {
        {"plain", "", "", 511},                   // each file one level deeper
        {"in objects", "a { b { ", " } }", 170},  // three levels a file
    };
    for (const auto& c : cases) {
        ConfigException e = failureOf([&] { Config::parseFile(chain(c.folder, 2000, c.before, c.after)); });
        EXPECT_EQ(e.origin(), (dir.path() / c.folder / ("f" + std::to_string(c.last) + ".conf")).string()) << e.what();
        EXPECT_EQ(e.line(), 2) << e.what();
        EXPECT_EQ(e.detail(), "includes are nested too deeply") << e.what();
    }
}

TEST(ConfigTest, IncludesAreRelativeToTheIncludingFile) {
    TempFolder dir;
    // inner.conf lies beside middle.conf but not beside main.conf, so the include in middle.conf
    // works only if names are looked up from the folder of the file that contains them.
    dir.write("sub/inner.conf", "x = inner\ny = ${x}-ref\nshared = from-inner\n");
    dir.write("sub/middle.conf", "include \"inner.conf\"\nm = middle\n");
    auto main = dir.write("main.conf", R"(
        shared = before
        include "sub/middle.conf"
        nested { include file("sub/inner.conf") }
        after = ${nested.y}
    )");
    Config c = Config::parseFile(main).resolve();
    EXPECT_EQ(c.getString("x"), "inner");
    EXPECT_EQ(c.getString("m"), "middle");
    // An include acts as if its members stood in its place, so it overrides the value set before
    // it.
    EXPECT_EQ(c.getString("shared"), "from-inner");
    EXPECT_EQ(c.getString("nested.x"), "inner");
    // Included inside nested, the ${x} of the file becomes nested.x, and the root can then refer
    // to the result.
    EXPECT_EQ(c.getString("nested.y"), "inner-ref");
    EXPECT_EQ(c.getString("after"), "inner-ref");
}

TEST(ConfigTest, IncludeFailures) {
    TempFolder dir;
    dir.write("a.conf", "include \"b.conf\"\n");
    dir.write("b.conf", "x = 1\ninclude \"a.conf\"\n");
    dir.write("bad.conf", "x = 1\ny = \"open\n");
    auto cycle = dir.path() / "a.conf";
    auto missing = dir.write("missing.conf", "x = 1\ninclude \"nowhere.conf\"\n");
    auto broken = dir.write("broken.conf", "include \"bad.conf\"\n");
    auto url = dir.write("url.conf", "include url(\"http://127.0.0.1/x.conf\")\n");

    const std::tuple<std::filesystem::path, std::string, std::string, int> cases[] = {
        {cycle, (dir.path() / "b.conf").string(), "include cycle", 2},
        {missing, missing.string(), "nowhere.conf", 2},
        {broken, (dir.path() / "bad.conf").string(), "unterminated", 2},
        {url, url.string(), "only file includes", 1},
    };
    for (const auto& [file, origin, message, line] : cases) {
        try {
            Config::parseFile(file);
            ADD_FAILURE() << file << ": no failure";
        } catch (const ConfigException& e) {
            EXPECT_EQ(e.origin(), origin) << e.what();
            EXPECT_EQ(e.line(), line) << e.what();
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // A missing top file has no include to blame, but raises the same exception type.
    EXPECT_THROW(Config::parseFile(dir.path() / "absent.conf"), ConfigException);
}

TEST(ConfigLoaderTest, ReferenceThenApplicationFileThenOverrides) {
    // The text is registered through a static call and load takes no list of texts, so it is
    // shared with the other tests of the process. Keys under a prefix of their own keep them from
    // disturbing each other.
    base::config::ReferenceConfig::add("config-test.conf", R"(
        config-test {
            a = reference
            b = reference
            c = reference
            derived = ${config-test.c}-derived
            timeout = 15s
        }
    )");
    TempFolder dir;
    auto app = dir.write("application.conf", "config-test { b = file, c = file }\n");
    {
        // No value means that the variable is unset for this block, so load gets along without an
        // application file and only the reference texts count.
        ScopedEnv env(base::config::ConfigLoader::kConfigVariable, std::nullopt);
        Config c = base::config::ConfigLoader::load();
        EXPECT_EQ(c.getString("config-test.c"), "reference");
    }
    ScopedEnv env(base::config::ConfigLoader::kConfigVariable, app.string());
    base::config::ConfigOverrides overrides;
    overrides.setString("config-test.c", "override").setLong("config-test.n", 7).setBool("config-test.on", true);
    Config c = base::config::ConfigLoader::load(overrides);
    EXPECT_EQ(c.getString("config-test.a"), "reference");
    EXPECT_EQ(c.getString("config-test.b"), "file");
    EXPECT_EQ(c.getString("config-test.c"), "override");
    // The reference text defines derived from c, and the override of c shows in it, so
    // substitutions are resolved only after the three layers are merged.
    EXPECT_EQ(c.getString("config-test.derived"), "override-derived");
    EXPECT_EQ(c.getInt("config-test.n"), 7);
    EXPECT_TRUE(c.getBool("config-test.on"));
    EXPECT_EQ(c.getDuration("config-test.timeout"), 15s);
}

TEST(ConfigLoaderTest, ApplicationFileThatIsNoSmallRegularFileIsRefused) {
    TempFolder dir;
    const auto fifo = dir.path() / "fifo.conf";
    // Without the pipe the case below would report a missing file instead, so the test stops here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir.path() / "huge.conf";  // sparse: no disk space used
    std::ofstream(huge) << "";
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30);
    const auto includesFifo = dir.write("includes-fifo.conf", "a = 1\ninclude \"fifo.conf\"\n");
    const std::tuple<std::filesystem::path, std::string, int, std::string> cases[] = {
        {fifo, fifo.string(), 0, "not a regular file"},  // refused without blocking
        {dir.path(), dir.path().string(), 0, "not a regular file"},
        {"/dev/zero", "/dev/zero", 0, "not a regular file"},
        {huge, huge.string(), 0, "larger than 4 MiB (2147483648 bytes)"},
        {dir.path() / "absent.conf", (dir.path() / "absent.conf").string(), 0, "no such file"},
        {includesFifo, includesFifo.string(), 2, "not a regular file"},
    };
    for (const auto& [file, origin, line, problem] : cases) {
        ScopedEnv env(base::config::ConfigLoader::kConfigVariable, file.string());
        ConfigException e = failureOf([] { base::config::ConfigLoader::load(); });
        EXPECT_EQ(e.origin(), origin);
        EXPECT_EQ(e.line(), line);
        // The detail names the file that could not be read, which is the pipe and not the file
        // that includes it.
        const auto named = file == includesFifo ? fifo : file;
        EXPECT_EQ(e.detail(), "cannot read configuration file " + named.string() + ": " + problem);
    }
    // A few hundred bytes that would grow to gigabytes.
    const auto doubling = dir.write("doubling.conf", "v0 = x\n" + lines(40, [](auto i, auto next) {
                                                         return "v" + next + " = ${v" + i + "}${v" + i + "}";
                                                     }));
    ScopedEnv env(base::config::ConfigLoader::kConfigVariable, doubling.string());
    ConfigException e = failureOf([] { base::config::ConfigLoader::load(); });
    EXPECT_EQ(e.origin(), doubling.string());
    EXPECT_GT(e.line(), 20);  // the reference texts of the program build a little too
    EXPECT_EQ(e.detail(), "substitutions build values larger than 16 MiB in all");
}

TEST(ConfigLoaderTest, MissingApplicationFileFails) {
    // A variable that names a missing file is an error; load does not fall back to the reference
    // values in silence, and the message has to show the path.
    ScopedEnv env(base::config::ConfigLoader::kConfigVariable, "/nonexistent/qev-application.conf");
    try {
        base::config::ConfigLoader::load();
        FAIL() << "no failure";
    } catch (const ConfigException& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/qev-application.conf"), std::string::npos) << e.what();
    }
}

TEST(ConfigLoaderTest, ReferenceTextsIncludeEachOtherByName) {
    // The include below names this registered text, not a file on disk.
    base::config::ReferenceConfig::add("config-test-certs.conf", "config-test-inc.trust = pem-text\n");
    base::config::ReferenceConfig::add("config-test-inc.conf",
                                       "include \"config-test-certs.conf\"\nconfig-test-inc.x = 1\n");
    ScopedEnv env(base::config::ConfigLoader::kConfigVariable, std::nullopt);
    Config c = base::config::ConfigLoader::load();
    EXPECT_EQ(c.getString("config-test-inc.trust"), "pem-text");
    EXPECT_EQ(c.getInt("config-test-inc.x"), 1);
}

// A reference text added later leaves the others as they were read; one replaced is read again, and so is a text
// that includes it.
TEST(ConfigLoaderTest, ReferenceTextsReplacedAreReadAgain) {
    ScopedEnv env(base::config::ConfigLoader::kConfigVariable, std::nullopt);
    // The inner text is registered by itself and also included by the next one, so its value
    // reaches the configuration in two ways, and a replacement has to renew both.
    base::config::ReferenceConfig::add("config-test-again-inner.conf", "config-test-again.inner = one\n");
    base::config::ReferenceConfig::add("config-test-again.conf",
                                       "include \"config-test-again-inner.conf\"\nconfig-test-again.a = one\n");
    EXPECT_EQ(base::config::ConfigLoader::load().getString("config-test-again.inner"), "one");
    // Sets a key that another text sets too; the text added later wins.
    base::config::ReferenceConfig::add("config-test-again-later.conf", "config-test-again.a = later\n");
    Config later = base::config::ConfigLoader::load();
    EXPECT_EQ(later.getString("config-test-again.a"), "later");
    EXPECT_EQ(later.getString("config-test-again.inner"), "one");
    base::config::ReferenceConfig::add("config-test-again-inner.conf", "config-test-again.inner = two\n");
    base::config::ReferenceConfig::add("config-test-again-later.conf", "config-test-again.b = later\n");
    Config replaced = base::config::ConfigLoader::load();
    // A stale copy of the including text would still bring in "one" here.
    EXPECT_EQ(replaced.getString("config-test-again.inner"), "two");
    // The replaced later text no longer sets a, so the value beneath it shows again. Adding under
    // a known name replaces the whole text and does not merge with the old one.
    EXPECT_EQ(replaced.getString("config-test-again.a"), "one");
    EXPECT_EQ(replaced.getString("config-test-again.b"), "later");
}

}  // namespace
