/*
 * Checks how records become lines of text, as CSV and as an aligned table. A builder collects the
 * settings and build() validates them; the writers then pick the configured fields out of each
 * record by name. That lookup works on the sample types below because they are described with
 * Boost.Describe. Headers are optional, and their presence decides whether an empty list of
 * records yields any lines at all.
 */
#include <gtest/gtest.h>

#include <boost/describe.hpp>
#include <optional>

#include "platform/cli/OutputFormat.h"
#include "platform/cli/util/writer/CsvFormatter.h"
#include "platform/cli/util/writer/CsvWriter.h"
#include "platform/cli/util/writer/PrettyPrintWriter.h"

using namespace ostrel::platform::cli::util::writer;

namespace {

// The enumerator names themselves appear in the output, as in ACTIVE.
enum class State { ACTIVE, SUSPENDED };
BOOST_DESCRIBE_ENUM(State, ACTIVE, SUSPENDED)

struct Base {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(Base, (), (id))

struct User : Base {
    // Left absent in one sample record to show that the cell comes out empty.
    std::optional<std::string> name;
    bool admin = false;
    int logins = 0;
    State state = State::ACTIVE;
    // Written in lower case as csv, unlike State, which keeps the spelling of its enumerators.
    ostrel::platform::cli::OutputFormat format = ostrel::platform::cli::OutputFormat::CSV;
};
// Naming Base here makes the inherited id reachable as a field of User.
BOOST_DESCRIBE_STRUCT(User, (Base), (name, admin, logins, state, format))

Configuration::Builder csv() {
    // Everything build() requires except the field names, which each caller adds. Quote and escape
    // are the same character, so a quote inside a value is doubled.
    return Configuration::builder().separator(',').quoteChar('"').escapeChar('"');
}

}  // namespace

// Each case lacks one required setting, except the last, where one header stands against two field
// names.
TEST(Configuration, RefusesIncompleteSettings) {
    struct Case {
        Configuration::Builder builder;
        std::string message;
    };
    std::vector<Case> cases{
        {csv(), "Field names cannot be empty"},
        {Configuration::builder().fieldNames({"a"}).quoteChar('"').escapeChar('"'), "Separator cannot be null"},
        {Configuration::builder().fieldNames({"a"}).separator(',').escapeChar('"'), "Quote character cannot be null"},
        {Configuration::builder().fieldNames({"a"}).separator(',').quoteChar('"'), "Escape character cannot be null"},
        {csv().fieldNames({"a", "b"}).headers({"A"}), "Sizes of headers (1) and field names (2) do not match"},
    };
    for (const auto& c : cases) {
        try {
            c.builder.build();
            // Reached only when build() did not throw. ADD_FAILURE records it and lets the
            // remaining cases run.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    auto configuration = csv().fieldNames({"a"}).build();
    EXPECT_FALSE(configuration.noEscape());
    EXPECT_TRUE(configuration.widthConstraints().empty());
    EXPECT_TRUE(configuration.headers().empty());
}

TEST(CsvFormatter, QuotesWhereNeeded) {
    // Quote and escape characters are not listed here, yet a value that holds one is quoted too,
    // as the cases with say "hi" and back\slash show.
    const std::set<char> specials{',', '\n', '\r'};
    struct Case {
        std::string text;
        char quote;
        char escape;
        std::string expected;
    };
    // Inside the quotes, each quote or escape character gets the escape in front of it. With a
    // backslash as escape, q" becomes "q\"" and a single backslash becomes two.
    for (const auto& c : std::vector<Case>{
             {"plain", '"', '"', "plain"},
             {"", '"', '"', ""},
             {"a,b", '"', '"', "\"a,b\""},
             {"say \"hi\"", '"', '"', "\"say \"\"hi\"\"\""},
             {"line\nbreak", '"', '"', "\"line\nbreak\""},
             {"cr\r", '"', '"', "\"cr\r\""},
             {"back\\slash", '"', '\\', "\"back\\\\slash\""},
             {"q\"", '"', '\\', "\"q\\\"\""},
             {"it's", '\'', '\'', "'it''s'"},
         }) {
        EXPECT_EQ(CsvFormatter::formatValue(c.text, specials, c.quote, c.escape), c.expected) << c.text;
    }
    // The formatter refuses an absent text, whereas the writer turns an absent field into an empty
    // cell.
    EXPECT_THROW(CsvFormatter::formatValue(std::nullopt, specials, '"', '"'), std::invalid_argument);
}

TEST(CsvWriter, HeaderThenOneLinePerRecord) {
    std::vector<User> users{{{"u1"}, "Ann, Lee", true, 3, State::ACTIVE},
                            {{"u2"}, std::nullopt, false, -1, State::SUSPENDED}};
    auto configuration = csv()
                             .fieldNames({"id", "name", "admin", "logins", "state"})
                             .headers({"user ID", "name", "admin", "logins", "a \"state\""})
                             .build();
    // Headers are quoted by the same rule as values. In the records only Ann, Lee holds a
    // separator and gets quotes; the missing name of u2 leaves two commas side by side.
    EXPECT_EQ(CsvWriter::getRows(configuration, users),
              (std::vector<std::string>{"user ID,name,admin,logins,\"a \"\"state\"\"\"",
                                        "u1,\"Ann, Lee\",true,3,ACTIVE", "u2,,false,-1,SUSPENDED"}));
    EXPECT_EQ(CsvWriter::getRows(configuration, std::vector<User>{}),
              std::vector<std::string>{"user ID,name,admin,logins,\"a \"\"state\"\"\""});

    EXPECT_EQ(CsvWriter::getRows(csv().fieldNames({"format"}).build(), users),
              (std::vector<std::string>{"csv", "csv"}));

    // With noEscape the comma in Ann, Lee stays bare. The record without a name still yields a
    // row, an empty one, so rows and records keep matching up.
    auto quiet = csv().fieldNames({"name"}).noEscape(true).build();
    EXPECT_EQ(CsvWriter::getRows(quiet, users), (std::vector<std::string>{"Ann, Lee", ""}));
    EXPECT_TRUE(CsvWriter::getRows(quiet, std::vector<User>{}).empty());
}

TEST(CsvWriter, RefusesMissingArgumentsAndUnknownFields) {
    auto configuration = csv().fieldNames({"id"}).build();
    std::vector<User> users{User{}};
    // The inner catch checks the message and throws again, because EXPECT_THROW has to see the
    // exception leave the block to check its type.
    EXPECT_THROW(
        {
            try {
                CsvWriter::getRows(&configuration, static_cast<const std::vector<User>*>(nullptr));
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Data cannot be null");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW(
        {
            try {
                CsvWriter::getRows(static_cast<const Configuration*>(nullptr), &users);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Configuration cannot be null");
                throw;
            }
        },
        std::invalid_argument);
    // build() accepts a field name that no record has; the mistake surfaces only when rows are
    // made for a concrete type.
    auto unknown = csv().fieldNames({"email"}).build();
    EXPECT_THROW(
        {
            try {
                CsvWriter::getRows(unknown, users);
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Field was not found");
                throw;
            }
        },
        std::invalid_argument);
}

TEST(PrettyPrintWriter, AlignsColumnsAndCutsLongValues) {
    std::vector<User> users{{{"u1"}, "Ann Lee-Hamilton", true, 3, State::ACTIVE},
                            {{"user-22"}, "Bo", false, 0, State::ACTIVE}};
    auto configuration = Configuration::builder()
                             .fieldNames({"id", "name"})
                             .headers({"user ID", "name"})
                             .separator('|')
                             .quoteChar('"')
                             .escapeChar('"')
                             .widthConstraints({{"name", 5}})
                             .build();
    // The limit of 5 cuts the long name to Ann L and adds three dots, which makes the column 8
    // wide. The id column is 7 wide, so the rule has 7 + 1 + 8 = 16 dashes.
    EXPECT_EQ(PrettyPrintWriter::getRows(configuration, users), (std::vector<std::string>{
                                                                    "user ID|name    ",
                                                                    "----------------",
                                                                    "u1     |Ann L...",
                                                                    "user-22|Bo      ",
                                                                }));
    // Without records the headers alone set the widths: 7 + 1 + 4 = 12 dashes.
    EXPECT_EQ(PrettyPrintWriter::getRows(configuration, std::vector<User>{}),
              (std::vector<std::string>{"user ID|name", "------------"}));
    // No headers means neither a header line nor a rule, so an empty list gives no lines. Column
    // widths then come from the values.
    auto bare = Configuration::builder().fieldNames({"id"}).separator('|').quoteChar('"').escapeChar('"').build();
    EXPECT_TRUE(PrettyPrintWriter::getRows(bare, std::vector<User>{}).empty());
    EXPECT_EQ(PrettyPrintWriter::getRows(bare, users), (std::vector<std::string>{"u1     ", "user-22"}));
}

TEST(PrettyPrintWriter, FormatValueCutsByCharacters) {
    auto configuration = csv().fieldNames({"n"}).widthConstraints({{"n", 3}}).build();
    EXPECT_EQ(PrettyPrintWriter::formatValue("n", std::nullopt, configuration), std::nullopt);
    // A value exactly as long as the limit is kept whole, without dots.
    EXPECT_EQ(PrettyPrintWriter::formatValue("n", "abc", configuration), "abc");
    // The ü takes two bytes in UTF-8, so a cut after three bytes would give Zü; counting
    // characters gives Zür.
    EXPECT_EQ(PrettyPrintWriter::formatValue("n", "Zürich", configuration), "Zür...");
    EXPECT_EQ(PrettyPrintWriter::formatValue("other", "Zürich", configuration), "Zürich");
}
