// "catalog layer feature get" in process against the fake interactive-map APIs: a selection printed as one
// collection, option conflicts refused before any request, and downloads into .geojson files (a selection pretty
// printed, the whole layer streamed page by page).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "FeatureFakeLayer.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureGet.h"
#include "support/CommandHarness.h"
#include "support/OutputLines.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::feature::FeatureGet;
using ostrel::platform::data::client::geojson::BoundingBox;
using ostrel::platform::data::client::geojson::SearchOperator;
using ostrel::platform::data::client::geojson::SearchParam;
using qev::test::CommandRun;
using qev::test::readFile;
using qev::test::TempDir;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::featureJson;
using qev::test::feature::kCatalog;
using qev::test::feature::kPoint;
using qev::test::feature::queryValues;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// Runs the get command in process through the harness and judges it from outside: by exit code and
// captured output, by the files left in a temporary folder, and by the requests the fake layer
// recorded. A test sets the layer's features, statistics or failures before the run, because the
// fake answers from that state when a request arrives. Selections are printed or written pretty,
// while the whole-layer download is followed through statistics, page requests and the exact bytes
// of the file. The last test uses neither harness nor layer and asks the command object directly
// for file names at a fixed time.
const std::string kEol = "\n";  // the line end of captured output (CommandHarness)
const std::string kNoFeatures = "Layer contains no features for the given input criteria";
const std::string kDownloadFailed = "Failed to download data from the interactive map layer";

// Joins the parts with line ends between them and none after the last, so a caller that expects a
// closing line end appends it.
std::string lines(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? kEol : "") + parts[i];
    return out;
}

// A missing folder gives an empty list instead of the exception directory_iterator would throw, so
// a test may ask about a folder the command perhaps never made. Subfolders are listed but not
// entered, and the order is unspecified, which is why callers check for a size of 1 before they
// use front().
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    if (!fs::exists(folder)) return out;
    for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path());
    return out;
}

class FeatureGetTest : public qev::test::feature::FeatureCommandTest {
protected:
    CommandRun get(const std::vector<std::string>& extra) { return run("get", extra); }

    // GoogleTest builds a new fixture for each test, so this folder and the fake layer's state are
    // not carried from one test to the next.
    TempDir work_;
};

TEST_F(FeatureGetTest, ASelectionIsPrintedAsOnePrettyCollection) {
    // The feature has no geometry, and the expected text has no "geometry" key either: an absent
    // geometry is left out, not printed as null.
    layer_.features({featureJson("a", std::nullopt, 1, 2)});
    const CommandRun run = get({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              lines({"{", R"(  "type" : "FeatureCollection",)", R"(  "features" : [ {)", R"(    "type" : "Feature",)",
                     R"(    "id" : "a",)", R"(    "properties" : {)", R"(      "@ns:com:ostrel:qfw" : {)",
                     R"(        "createdAt" : 1,)", R"(        "updatedAt" : 2)", "      }", "    }", "  } ]", "}"}) +
                  "\n");
}

TEST_F(FeatureGetTest, QuietOutputPrintsCompactJson) {
    layer_.features({featureJson("a", kPoint, 1, 2, R"("name":"Stra\u00dfe")")});
    const CommandRun run = get({"--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The stored text spells the sharp s as a JSON escape, but the output must hold its two UTF-8
    // bytes, so the feature is parsed and written anew rather than copied. The literal is broken
    // after \x9F because the following "e" is a hex digit and would otherwise be read as part of
    // the escape.
    EXPECT_EQ(run.out,
              R"({"type":"FeatureCollection","features":[{"type":"Feature","id":"a","geometry":{"type":"Point",)"
              R"("coordinates":[13.082,52.416]},"properties":{"name":"Stra)"
              "\xC3\x9F"
              R"(e","@ns:com:ostrel:qfw":)"
              R"({"createdAt":1,"updatedAt":2}}}]})"
              "\n");
}

TEST_F(FeatureGetTest, AnEmptyResultSaysSo) {
    // No features were set, so the run without options and the run for an unknown id both receive
    // an empty collection. That counts as success with a message, not as a failure.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--ids", "missing"}}) {
        const CommandRun run = get(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, kNoFeatures + "\n");
    }
}

TEST_F(FeatureGetTest, ConflictingOptionsAreRefusedBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A conflict with --all names the five options whatever was combined with it, whereas a
    // conflict between two selections names just those two.
    const std::string all = "Only one of --all, --ids, --filter, --bbox, --limit is allowed";
    const std::vector<Case> cases{
        {{"--ids", "a", "--bbox", "1,2,3,4"}, "Only one of --ids, --bbox is allowed"},
        {{"--ids", "a", "--filter", "p.x=1"}, "Only one of --ids, --filter is allowed"},
        {{"--all", "--limit", "5"}, all},
        {{"--all", "--ids", "a"}, all},
        {{"--all", "--bbox", "1,2,3,4"}, all},
        {{"--all", "--filter", "p.x=1"}, all},
        {{"--limit", "-1"}, "Parameter --limit should be positive (found -1)"},
        {{"--filter", "novalue"}, "Invalid search param format for value: novalue"},
    };
    for (const Case& c : cases) {
        const CommandRun run = get(c.args);
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
    }
    // Checked once after the loop, so it covers the cases together. It counts paths under
    // /interactive/ and says nothing about lookup or configuration requests.
    EXPECT_EQ(layer_.interactiveRequests(), 0u);
    // No case passes --output, so a stray download would be looked for in the working directory.
    // The check also fails if a .geojson file was already there before the test.
    EXPECT_THAT(filesIn(fs::current_path()),
                ::testing::Each(::testing::Not(::testing::Property(&fs::path::extension, ".geojson"))));
}

TEST_F(FeatureGetTest, TheWholeLayerIsStreamedIntoOneFilePageByPage) {
    std::vector<std::string> features;
    // At 100 features a page, 250 need three requests: the first without a token, then tokens
    // "100" and "200". The last page holds 50 features and names no next page, since 200 + 100 is
    // not below 250.
    for (int i = 0; i < 250; ++i) features.push_back(featureJson("f" + std::to_string(i)));
    // The feature with special content is the second one, so that the separator written before a
    // feature can be checked along with it.
    features[1] = featureJson("f1", kPoint, 5, 6, R"("name":"\u00e9t\u00e9")");
    layer_.features(features);
    const fs::path out = work_.path() / "out";
    const CommandRun run = get({"--all", "--output", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<fs::path> files = filesIn(out);
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files.front().filename().string();
    // The command takes the time from the real clock here, so only the shape of the stamp is
    // checked; FeatureGetNameTest pins its value.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(roads_features_all_\d{8}_\d{6}\.geojson)"))) << name;
    EXPECT_EQ(run.out, "Features were successfully downloaded to " + files.front().string() + "\n");

    const std::string text = readFile(files.front());
    // The streamed file has a fixed frame with \r\n line ends on every platform: this opening,
    // compact features joined by a comma and \r\n, then \r\n and the two closing brackets, which
    // are the last 4 characters.
    const std::string opening = "{\"type\":\"FeatureCollection\",\"features\":[\r\n";
    ASSERT_EQ(text.substr(0, opening.size()), opening);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n]}");
    EXPECT_THAT(text, HasSubstr(",\r\n{\"type\":\"Feature\",\"id\":\"f1\",\"geometry\":{\"type\":\"Point\","
                                "\"coordinates\":[13.082,52.416]},\"properties\":{\"name\":\"\xC3\xA9t\xC3\xA9\""));
    // The file is one valid collection holding every feature in the layer's order.
    const boost::json::value parsed = boost::json::parse(text);
    const auto& written = parsed.at("features").as_array();
    ASSERT_EQ(written.size(), 250u);
    EXPECT_EQ(written[249].at("id").as_string(), "f249");

    const auto pages = layer_.requests("/iterate");
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages) EXPECT_EQ(queryValues(page.query, "limit"), std::vector<std::string>{"100"});
}

TEST_F(FeatureGetTest, QuietDownloadsPrintThePathAlone) {
    layer_.features({featureJson("a")});
    const fs::path out = work_.path() / "q";
    const CommandRun run = get({"--all", "--output", out.string(), "--quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<fs::path> files = filesIn(out);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(run.out, files.front().string() + "\n");
}

TEST_F(FeatureGetTest, StatisticsDecideWhetherAnEmptyLayerIsDownloaded) {
    const fs::path out = work_.path() / "empty";
    // An exact count of 0 ends the run before any page is requested. The output folder is made all
    // the same, but no file is put into it.
    layer_.statistics(R"({"type":"StatisticsResponse","count":{"value":0,"estimated":false}})");
    CommandRun run = get({"--all", "--output", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kNoFeatures + "\n");
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_THAT(filesIn(out), IsEmpty());
    EXPECT_THAT(layer_.requests("/iterate"), IsEmpty());

    // An estimate of none is still read: the file holds an empty feature array.
    layer_.statistics(R"({"type":"StatisticsResponse","count":{"value":0,"estimated":true}})");
    run = get({"--all", "--output", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<fs::path> files = filesIn(out);
    ASSERT_EQ(files.size(), 1u);
    // The opening ends with a line end and the closing part begins with one, so an empty array
    // leaves two in a row.
    EXPECT_EQ(readFile(files.front()), "{\"type\":\"FeatureCollection\",\"features\":[\r\n\r\n]}");
}

TEST_F(FeatureGetTest, FewerFeaturesThanAnnouncedStillCompleteTheDownload) {
    layer_.features({featureJson("a"), featureJson("b")});
    // The count announces 900, yet the first page brings 2 features and no next token. The missing
    // token ends the download, so a count that is too high must not turn into an error.
    layer_.statistics(R"({"type":"StatisticsResponse","count":{"value":900,"estimated":true}})");
    const fs::path out = work_.path() / "fewer";
    const CommandRun run = get({"--all", "--output", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<fs::path> files = filesIn(out);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(boost::json::parse(readFile(files.front())).at("features").as_array().size(), 2u);
}

TEST_F(FeatureGetTest, StatisticsWithoutACountFailClearly) {
    layer_.features({featureJson("a")});
    // The layer does hold a feature, so the failure comes from the missing count and not from
    // emptiness. The message has to name the key, and no file may remain.
    layer_.statistics(R"({"type":"StatisticsResponse"})");
    const fs::path out = work_.path() / "nocount";
    const CommandRun run = get({"--all", "--output", out.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr(kDownloadFailed));
    EXPECT_THAT(run.err, HasSubstr("count"));
    EXPECT_THAT(filesIn(out), IsEmpty());
}

TEST_F(FeatureGetTest, AFailedQueryOrPageEndsTheRunWithTheDownloadFailure) {
    layer_.features({featureJson("a"), featureJson("b"), featureJson("c")});
    // This switch affects the bounding-box and search queries and cannot be turned off again. The
    // page requests ignore it, so the second half of the test still gets its first page.
    layer_.failSelections();
    CommandRun run = get({"--filter", "p.x=1"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr(kDownloadFailed));

    std::vector<std::string> many;
    // With 150 features the first page of 100 succeeds and hands out token "100"; the request with
    // that token fails. The error therefore arrives in the middle of a download, after features
    // have been read.
    for (int i = 0; i < 150; ++i) many.push_back(featureJson("m" + std::to_string(i)));
    layer_.features(many);
    layer_.failPageAt(100);
    run = get({"--all", "--output", (work_.path() / "broken").string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr(kDownloadFailed));
}

TEST_F(FeatureGetTest, AnExportThatComesBackToAPageAlreadyReadFails) {
    // One feature is needed for the statistics: with an exact count of 0 the run would end before
    // it asked for a page, and the cycle would never be reached.
    layer_.features({featureJson("a")});
    // The pages run "" -> "a" -> "b" -> "a" again.
    harness_.platform().on(
        "GET", qev::test::feature::kLayerPath + "/iterate", [](const support::RecordedRequest& request) {
            const std::vector<std::string> token = queryValues(request.query, "pageToken");
            // A request without a token is answered with "a", "a" with "b", and "b" with "a"
            // again.
            const std::string next = !token.empty() && token.front() == "a" ? "b" : "a";
            return support::Reply::json(R"({"type":"FeatureCollection","features":[)" + featureJson("f") +
                                        R"(],"nextPageToken":")" + next + R"("})");
        });
    const CommandRun run = get({"--all", "--output", (work_.path() / "cycle").string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr(kDownloadFailed));
    EXPECT_THAT(run.err, HasSubstr("the next page token a names a page already read"));
    // The requests carry no token, "a" and "b". The third answer names "a", which has been read,
    // so the run stops without a fourth request.
    EXPECT_EQ(layer_.requests("/iterate").size(), 3u);
}

TEST_F(FeatureGetTest, ASelectionGoesIntoAFileNamedAfterIt) {
    layer_.features({featureJson("a", kPoint)});
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    // A bounding box goes into the name with its four numbers. A filter gives the first five
    // characters of each key, without operator or value: "p.age" stays whole and "p.departmentId"
    // becomes "p.dep".
    const std::vector<Case> cases{
        {{"--bbox", "13.082,52.416,13.628,52.626"}, "roads_features_bbox_13.082_52.416_13.628_52.626.geojson"},
        {{"--filter", "p.age>20", "p.departmentId=123,456"}, "roads_features_filter_p.age_p.dep.geojson"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, which bears the same name as the file expected inside it.
        const fs::path out = work_.path() / c.name;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", out.string()});
        const CommandRun run = get(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const fs::path file = out / c.name;
        EXPECT_EQ(run.out, "Features were successfully downloaded to " + file.string() + "\n");
        const std::string text = readFile(file);
        const std::string head = "{\n" R"(  "type" : "FeatureCollection",)";
        EXPECT_EQ(qev::test::withNewlines(text).substr(0, head.size()), head);
        // The fake does not evaluate the box or the filter, so its one stored feature comes back
        // in both cases.
        EXPECT_EQ(boost::json::parse(text).at("features").as_array().size(), 1u);
    }
}

TEST_F(FeatureGetTest, AnEmptyOutputTextPrintsToStandardOutput) {
    layer_.features({featureJson("a")});
    const CommandRun run = get({"--output", ""});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(R"("id" : "a")"));
}

TEST_F(FeatureGetTest, AFileThatCannotBeWrittenOrAFolderThatCannotBeMadeIsReported) {
    layer_.features({featureJson("a")});
    const fs::path out = work_.path() / "blocked";
    // A folder already holds the name of the file.
    fs::create_directories(out / "roads_features_bbox_1_2_3_4.geojson");
    // A bounding-box name holds no time stamp, so the test can know it in advance and block it
    // with a folder. The message names the output folder, not the file.
    CommandRun run = get({"--bbox", "1,2,3,4", "--output", out.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Can not write features to " + out.string()));

    // A plain file stands where a parent folder would be needed, so the output folder cannot be
    // made. The run must fail at that point, before a page of the layer is requested.
    work_.write("plain-file", "x");
    const fs::path under = work_.path() / "plain-file" / "sub";
    run = get({"--all", "--output", under.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Failed to create the output directory " + under.string()));
    EXPECT_THAT(layer_.requests("/iterate"), IsEmpty());
}

TEST_F(FeatureGetTest, AFileNameThatWouldLeaveTheFolderIsRefused) {
    layer_.features({featureJson("a")});
    const fs::path out = work_.path() / "inside";
    // Cut to five characters, the key still gives "../..", which would put a path separator into
    // the file name.
    const CommandRun run = get({"--filter", "../../x=1", "--output", out.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_THAT(run.err, HasSubstr("Invalid output file name"));
    EXPECT_THAT(filesIn(out), IsEmpty());
    // Listing the parent folder shows that the output folder was made and that nothing was written
    // beside it.
    EXPECT_THAT(filesIn(work_.path()), ::testing::ElementsAre(out));
}

TEST(FeatureGetNameTest, TheFileNameFollowsTheSelection) {
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    char stamp[32];
    // The stamp is formatted in local time, as the command does it, so the expected names hold in
    // any time zone.
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", std::localtime(&seconds));

    FeatureGet plain;
    EXPECT_EQ(plain.getOutputFileName("roads", now), "roads_features_" + std::string(stamp) + ".geojson");
    FeatureGet all;
    all.setAll(true);
    EXPECT_EQ(all.getOutputFileName("roads", now), "roads_features_all_" + std::string(stamp) + ".geojson");
    FeatureGet ids;
    ids.selection().ids = {"x"};
    // The command line refuses ids together with a box, so both are set directly on the object.
    // Ids take precedence, and the box leaves no trace in the name.
    ids.selection().bbox = BoundingBox{1, 2, 3, 4};
    EXPECT_EQ(ids.getOutputFileName("roads", now), "roads_features_ids_" + std::string(stamp) + ".geojson");
    FeatureGet box;
    // Numbers appear in plain decimal form: 1e-4 becomes 0.0001, and 13 gets no fraction. The
    // given time does not enter the name.
    box.selection().bbox = BoundingBox{-0.5, 1e-4, 13, 52.626};
    EXPECT_EQ(box.getOutputFileName("roads", now), "roads_features_bbox_-0.5_0.0001_13_52.626.geojson");
    FeatureGet filter;
    // Only the first three of the four conditions reach the name, each key cut to five characters:
    // "p.a" is shorter and stays, "p.longer" gives "p.lon", "p.third" gives "p.thi", and
    // "p.fourth" is dropped.
    filter.selection().filter = {
        SearchParam{"p.a", SearchOperator::EQUAL, "1"}, SearchParam{"p.longer", SearchOperator::GREATER_THAN, "2"},
        SearchParam{"p.third", SearchOperator::EQUAL, "3"}, SearchParam{"p.fourth", SearchOperator::EQUAL, "4"}};
    EXPECT_EQ(filter.getOutputFileName("roads", now), "roads_features_filter_p.a_p.lon_p.thi.geojson");
}

}  // namespace
