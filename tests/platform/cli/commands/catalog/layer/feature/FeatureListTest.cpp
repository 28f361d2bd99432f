// "catalog layer feature list": the table of features (widths, geometry kinds, the service's times, the hint), the
// quiet ids, and the selection it sends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "FeatureFakeLayer.h"
#include "base/LineSeparator.h"
#include "platform/cli/CommandOutput.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureList.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"

namespace feature_list_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::feature::FeatureList;
using ostrel::platform::data::client::geojson::Feature;
using ostrel::platform::data::client::geojson::FeatureCollection;
using qev::test::CommandRun;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::featureJson;
using qev::test::feature::kCatalog;
using qev::test::feature::kPoint;
using qev::test::feature::queryValues;
using ::testing::HasSubstr;

// Checks the feature list on two levels. The format tests parse features from JSON and send them
// through the command's own columns and a row writer, without harness or platform, and compare the
// resulting text. The command tests run the whole command against the fake layer and also look at
// the requests it sent. Expected times are computed with the local time zone, so the texts hold
// wherever the tests run.
const std::string kEol = base::LINE_SEPARATOR;
// This is the unstyled hint. Tests of the styled form build it from pieces, because bold covers
// the command but not the words around it.
const std::string kHint =
    "Use qev catalog layer feature get <catalog ZRI> <layer ID> --ids=<featureId> to download features";

// Cuts milliseconds to whole seconds and formats them to the minute, which gives 16 characters.
// The default times of featureJson lie 60 seconds apart, so created and updated show different
// minutes and swapped columns would be noticed.
std::string localMinute(std::int64_t millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", std::localtime(&seconds));
    return text;
}

FeatureCollection collectionOf(const std::vector<std::string>& texts) {
    FeatureCollection collection;
    // The field is optional and must hold a vector before anything is pushed. With no texts it
    // stays present but empty, as in an answer with an empty feature array.
    collection.features = std::vector<Feature>{};
    for (const auto& text : texts) collection.features->push_back(Feature::JsonBuilder(text).build());
    return collection;
}

// The text of the features through the command's columns, without the line end of the last line.
std::string rendered(const FeatureCollection& collection, const ConsoleFormatHelper& format,
                     OutputFormat outputFormat = OutputFormat::VERBOSE) {
    // The error stream is needed to build the output but is not looked at; the result comes from
    // out alone, read after finish().
    std::ostringstream out;
    std::ostringstream err;
    CommandOutput output(out, err, ConsoleStyles{});
    RowWriter<Feature> rows(output, FeatureList().columns(), outputFormat, format);
    if (collection.features) rows.addAll(*collection.features);
    rows.finish();
    std::string text = out.str();
    // Removes one line end at most, and empty output stays empty, so the quiet form of no features
    // can be compared with "".
    if (text.ends_with(kEol)) text.resize(text.size() - kEol.size());
    return text;
}

std::string quietIds(const FeatureCollection& collection) {
    return rendered(collection, ConsoleFormatHelper(false), OutputFormat::QUIET);
}

// The coordinates stay empty because the table shows nothing of a geometry but its type.
std::string geometry(const std::string& type) {
    return R"({"type":")" + type + R"(","coordinates":[])" + "}";
}

TEST(FeatureListFormatTest, ColumnsAreAsWideAsTheirLongestValue) {
    const ConsoleFormatHelper plain(false);
    const std::string created = localMinute(1600000000000);
    const std::string updated = localMinute(1600000060000);

    // One-character ids give a column of 6; kinds no longer than the header give 17.
    std::string table =
        rendered(collectionOf({featureJson("a", kPoint), featureJson("b", geometry("LineString"))}), plain);
    // The id column is the longest id plus 5, here 1 + 5 = 6, which also holds the header "ID".
    // The kind column takes the longer of header and values plus 5: "geometryType" has 12
    // characters, hence 17. A time takes 16 characters and 4 spaces, and the last column is not
    // padded.
    EXPECT_EQ(table, "ID    geometryType     createdAt           updatedAt" + kEol + "a     Point            " +
                         created + "    " + updated + kEol + "b     LineString       " + created + "    " + updated +
                         kEol + kEol + kHint);

    // A MultiLineString (15) widens the kinds to 20; a feature without geometry shows "undefined ".
    table = rendered(collectionOf({featureJson("long-id", geometry("MultiLineString")), featureJson("n")}),
                               plain);
    // The same rule with longer values: "long-id" gives 7 + 5 = 12, and "MultiLineString" gives 15
    // + 5 = 20.
    EXPECT_EQ(table, "ID          geometryType        createdAt           updatedAt" + kEol +
                         "long-id     MultiLineString     " + created + "    " + updated + kEol +
                         "n           undefined           " + created + "    " + updated + kEol + kEol + kHint);
}

TEST(FeatureListFormatTest, MissingServiceTimesGiveEmptyCells) {
    const ConsoleFormatHelper plain(false);
    const std::string created = localMinute(1600000000000);
    // Times can be missing in four ways: an empty service object (a), a creation time alone (b),
    // no properties at all (c), and a text where the service object is expected (d). None of them
    // may fail, and each row must still appear.
    FeatureCollection collection = collectionOf(
        {featureJson("a", kPoint, std::nullopt, std::nullopt), featureJson("b", kPoint, 1600000000000, std::nullopt)});
    collection.features->push_back(Feature::JsonBuilder(R"({"type":"Feature","id":"c"})").build());
    collection.features->push_back(
        Feature::JsonBuilder(R"({"type":"Feature","id":"d","properties":{"@ns:com:ostrel:qfw":"text"}})").build());
    const std::string table = rendered(collection, plain);
    // An empty creation time is still padded to the column's 20 characters, while an empty update
    // time adds nothing. Rows therefore end in spaces, and the line end in the expected text pins
    // that.
    const std::string blanks(20, ' ');
    EXPECT_THAT(table, HasSubstr(kEol + "a     Point            " + blanks + kEol));
    EXPECT_THAT(table, HasSubstr(kEol + "b     Point            " + created + "    " + kEol));
    EXPECT_THAT(table, HasSubstr(kEol + "c     undefined        " + blanks + kEol));
    EXPECT_THAT(table, HasSubstr(kEol + "d     undefined        " + blanks + kEol));
}

TEST(FeatureListFormatTest, TheHeaderAndTheCommandOfTheHintAreBoldForPeople) {
    const ConsoleFormatHelper human(true);
    const std::string table = rendered(collectionOf({featureJson("a")}), human);
    // The search is tied to position 0, so the table must begin with the bold header. The bold
    // text is the plain header with its spaces, so styling does not change the column widths.
    EXPECT_EQ(table.rfind(human.bold("ID    geometryType     createdAt           updatedAt"), 0), 0u) << table;
    EXPECT_THAT(
        table,
        HasSubstr("Use " + human.bold("qev catalog layer feature get <catalog ZRI> <layer ID> --ids=<featureId>") +
                  " to download features"));
}

TEST(FeatureListFormatTest, EmptyResultsAndTheQuietForm) {
    const ConsoleFormatHelper plain(false);
    // With no features the message replaces the whole table: neither header nor hint is printed.
    // The quiet form prints nothing, so a script reading ids gets no stray text.
    EXPECT_EQ(rendered(collectionOf({}), plain),
              "Layer contains no features for the given input criteria");
    EXPECT_EQ(quietIds(collectionOf({})), "");
    EXPECT_EQ(quietIds(collectionOf({featureJson("a"), featureJson("b"), featureJson("c")})),
              "a" + kEol + "b" + kEol + "c");
}

class FeatureListTest : public qev::test::feature::FeatureCommandTest {
protected:
    CommandRun list(const std::vector<std::string>& extra) { return run("list", extra); }
};

TEST_F(FeatureListTest, WithoutOptionsUpTo200FeaturesOfASearchAreListed) {
    std::vector<std::string> features;
    // 210 features exceed the default limit of 200. The limit goes out with the search and the
    // fake applies it, so f0 to f199 come back.
    for (int i = 0; i < 210; ++i) features.push_back(featureJson("f" + std::to_string(i), kPoint));
    layer_.features(features);
    const CommandRun run = list({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto searches = layer_.requests("/search");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(queryValues(searches.front().query, "limit"), std::vector<std::string>{"200"});
    // The space after the id comes from the column's padding and marks where the id ends.
    EXPECT_THAT(run.out, HasSubstr("f199 "));
    EXPECT_THAT(run.out, ::testing::Not(HasSubstr("f200 ")));
    EXPECT_THAT(run.out, HasSubstr(" to download features\n"));
}

TEST_F(FeatureListTest, QuietOutputPrintsTheIdsAndNothingForNone) {
    layer_.features({featureJson("a"), featureJson("b"), featureJson("c")});
    // The fake returns no features for a limit of 0. Were 0 treated as not given, the default of
    // 200 would apply and the three ids would be printed.
    CommandRun run = list({"--quiet", "--limit", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << "a limit of 0 is handed on";
    run = list({"--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "a\nb\nc\n");
    run = list({});
    EXPECT_THAT(run.out, HasSubstr("ID    geometryType"));
}

// The exact text of the verbose form through the command, on a terminal and not, and with no features.
TEST_F(FeatureListTest, ExactTableOnATerminalAndNot) {
    // The second feature has no geometry, and its longer id widens the first column to 7 + 5 = 12.
    // "undefined" is shorter than the header, so the kind column stays at 17.
    layer_.features({featureJson("a", kPoint), featureJson("long-id")});
    const std::string created = localMinute(1600000000000);
    const std::string updated = localMinute(1600000060000);
    const std::string header = "ID          geometryType     createdAt           updatedAt";
    const std::string rows = "a           Point            " + created + "    " + updated + "\n" +
                             "long-id     undefined        " + created + "    " + updated + "\n\n";
    const std::string get = "qev catalog layer feature get <catalog ZRI> <layer ID> --ids=<featureId>";
    const ConsoleFormatHelper human(true);
    // The terminal setting decides on bold text and has to be in place before the run it is meant
    // for.
    harness_.terminal(true);
    EXPECT_EQ(list({}).out, human.bold(header) + "\n" + rows + "Use " + human.bold(get) + " to download features\n");
    harness_.terminal(false);
    EXPECT_EQ(list({}).out, header + "\n" + rows + kHint + "\n");
    // Replaces the stored features with none; the runs below still count as not on a terminal.
    layer_.features({});
    EXPECT_EQ(list({}).out, "Layer contains no features for the given input criteria\n");
    EXPECT_EQ(list({"--quiet"}).out, "");
}

TEST_F(FeatureListTest, ConflictsAndFailuresHaveTheirMessages) {
    CommandRun run = list({"--ids", "a", "--bbox", "1,2,3,4"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.err, HasSubstr("Only one of --ids, --bbox is allowed"));
    run = list({"--ids", "a", "--filter", "p.x=1"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.err, HasSubstr("Only one of --ids, --filter is allowed"));
    // Has to stand before the failing run below, since that run does reach the layer.
    EXPECT_EQ(layer_.interactiveRequests(), 0u);

    layer_.failSelections();
    // Without options the command sends a search, which the layer now answers with 400. The run
    // ends with exit code 3 and a message of its own, different from the one the get command gives
    // for a failed download.
    run = list({});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Failed to read features"));
}

}  // namespace

}  // namespace feature_list_test
