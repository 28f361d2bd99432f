// The handling that the feature commands share: the feature JSON form and its pretty layout, the records `put` and
// `update` read, the query chosen for a selection, and the set-up checks (catalog, layer, layer type).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "FeatureFakeLayer.h"
#include "base/LineSeparator.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/commands/catalog/layer/LayerCommandGroup.h"
#include "platform/cli/commands/catalog/layer/feature/CustomFeatureCollection.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureSerializer.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "support/CommandHarness.h"

namespace feature_shared_test {

namespace {

using namespace ostrel::platform::cli;
using commands::catalog::layer::feature::CustomFeatureCollection;
using commands::catalog::layer::feature::CustomFeatureModification;
using commands::catalog::layer::feature::FeatureSerializer;
using commands::catalog::layer::feature::FeatureUtil;
using ostrel::platform::data::client::geojson::Feature;
using ostrel::platform::data::client::geojson::FeatureCollection;
using qev::test::CommandRun;
using qev::test::feature::FeatureFakeLayer;
using qev::test::feature::featureJson;
using qev::test::feature::kCatalog;
using qev::test::feature::kPoint;
using qev::test::feature::queryPairs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// The first half hands JSON text straight to the serializer and the record classes and compares
// exact text or fields. The second half runs the get and list commands against a fake layer
// holding three features and looks at the requests it recorded. Those records pile up between
// runs, so the query test clears them before each case, while the refusal tests rely on a count of
// zero interactive requests at their end. The expected pretty text is joined with the line
// separator of the code under test, not with a fixed line break.
const std::string kEol = base::LINE_SEPARATOR;

// Builds the feature from JSON, so the serializer tests cover the way from text to Feature and
// back to text.
Feature parseFeature(const std::string& text) {
    return Feature::JsonBuilder(text).build();
}

// Separators go between the parts only: lines({"{", "}"}) has one line break and none at the end,
// just as the pretty writer must end its text.
std::string lines(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? kEol : "") + parts[i];
    return out;
}

TEST(FeatureSharedTest, FeaturesAreWrittenInTheFeatureJsonForm) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The second case gives its members in mixed order, and the output puts type, id, bbox,
    // geometry and properties first. Coordinates and box numbers are written as doubles, so 2
    // becomes 2.0 and 0.0001 becomes 1.0E-4, while the custom member zeta keeps its integer 1. The
    // UTF-8 bytes stand in an ordinary literal because raw strings do not process escapes.
    const std::vector<Case> cases{
        {R"({"type":"Feature"})", R"({"type":"Feature"})"},
        // Custom members follow "properties" at the top level, in their own order; nulls inside are kept.
        {R"({"zeta":1,"properties":{"b":null,"a":"\u00fc"},"type":"Feature","alpha":[true],"id":"f1",)"
         R"("geometry":{"type":"Point","coordinates":[13.0,0.0001]},"bbox":[1.5,2,3,4]})",
         R"({"type":"Feature","id":"f1","bbox":[1.5,2.0,3.0,4.0],"geometry":{"type":"Point","coordinates":)"
         R"([13.0,1.0E-4]},"properties":{"b":null,"a":")"
         "\xC3\xBC"
         R"("},"zeta":1,"alpha":[true]})"},
    };
    const auto& mapper = FeatureUtil::getObjectMapper();
    for (const Case& c : cases) {
        EXPECT_EQ(mapper.writeValueAsString(parseFeature(c.in)), c.out) << c.in;
    }
}

TEST(FeatureSharedTest, ACollectionLeavesOutWhatItLacks) {
    FeatureCollection collection;
    // Only `features` is set, yet "type" appears in the output: the collection brings that value
    // itself, and the unset members are left out rather than written as null.
    collection.features = std::vector<Feature>{parseFeature(R"({"type":"Feature","id":"a"})")};
    EXPECT_EQ(FeatureUtil::getObjectMapper().writeValueAsString(collection),
              R"({"type":"FeatureCollection","features":[{"type":"Feature","id":"a"}]})");
    collection.bbox = std::vector<double>{1, 2, 3, 4};
    collection.deleted = std::vector<std::string>{"x"};
    // The token is set after `deleted` but is written before it: the order of the output is fixed
    // and does not depend on the order of assignment.
    collection.nextPageToken = "t";
    EXPECT_EQ(FeatureUtil::getObjectMapper().writeValueAsString(collection),
              R"({"type":"FeatureCollection","bbox":[1.0,2.0,3.0,4.0],"features":[{"type":"Feature","id":"a"}],)"
              R"("nextPageToken":"t","deleted":["x"]})");
}

TEST(FeatureSharedTest, ThePrettyLayoutIndentsObjectsAndKeepsArraysOnTheirLine) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Indentation is two spaces for each enclosing object, and an array adds none: the members of
    // an object inside "features" stand at four spaces, its closing brace at two. Empty objects
    // and arrays keep one space between their brackets. Integers stay as they are here, since the
    // input is plain JSON and not a Feature.
    const std::vector<Case> cases{
        {"{}", "{ }"},
        {"[]", "[ ]"},
        {R"({"a":[]})", lines({"{", R"(  "a" : [ ])", "}"})},
        {R"({"a":1,"b":{"c":[1,2.5,"x"],"d":{}}})",
         lines(
             {"{", R"(  "a" : 1,)", R"(  "b" : {)", R"(    "c" : [ 1, 2.5, "x" ],)", R"(    "d" : { })", "  }", "}"})},
        {R"({"features":[{"type":"Feature"},{"id":"b"}]})",
         lines(
             {"{", R"(  "features" : [ {)", R"(    "type" : "Feature")", "  }, {", R"(    "id" : "b")", "  } ]", "}"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeatureUtil::getObjectMapper().writePretty(boost::json::parse(c.in)), c.out) << c.in;
    }
}

TEST(FeatureSharedTest, TheFeatureCollectionRecordReadsEverythingButItsFeaturesAndRefusesUnknownMembers) {
    // The one element of "features" is no feature, so the empty list checked below shows that the
    // array is accepted as a known member but not read. A null token counts as absent.
    const CustomFeatureCollection read = CustomFeatureCollection::fromJson(boost::json::parse(
        R"({"type":"FeatureCollection","bbox":[1,2,3,4],"features":[{"not":"read"}],"inserted":["a"],)"
        R"("nextPageToken":null})"));
    EXPECT_EQ(read.getType(), "FeatureCollection");
    EXPECT_EQ(read.getBbox(), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(read.getFeatures().empty());
    EXPECT_EQ(read.getInserted(), std::vector<std::string>{"a"});
    EXPECT_FALSE(read.getNextPageToken());

    CustomFeatureCollection filled = read;
    // Features are supplied separately from the record and come together with the members already
    // read, such as `inserted`, when it is converted.
    filled.setFeatures({parseFeature(R"({"type":"Feature","id":"f"})")});
    const FeatureCollection converted = filled.convertToFeatureCollection();
    EXPECT_EQ(converted.type, "FeatureCollection");
    ASSERT_TRUE(converted.features);
    EXPECT_EQ(converted.features->size(), 1u);
    EXPECT_EQ(converted.inserted, std::vector<std::string>{"a"});

    // Three kinds of refusal: an unknown member, a known member of the wrong type, and a document
    // that is not an object.
    for (const std::string bad : {R"({"type":"FeatureCollection","extra":1})", R"({"bbox":"no list"})", "[1]"}) {
        EXPECT_THROW(CustomFeatureCollection::fromJson(boost::json::parse(bad)), base::json::JsonRecordException)
            << bad;
    }
}

TEST(FeatureSharedTest, TheModificationRecordReadsItsFeatureDataTheSameWay) {
    const CustomFeatureModification read = CustomFeatureModification::fromJson(
        boost::json::parse(R"({"type":"FeatureModification","onFeatureExists":"replace","onFeatureNotExists":"create",)"
                           R"("featureData":{"type":"FeatureCollection","features":[]}})"));
    // The conversion reaches into the nested feature data too, so its type must come through along
    // with the two settings.
    const auto converted = read.convertToFeatureModification();
    EXPECT_EQ(converted.type, "FeatureModification");
    EXPECT_EQ(converted.onFeatureExists, "replace");
    EXPECT_EQ(converted.onFeatureNotExists, "create");
    EXPECT_EQ(converted.featureData.type, "FeatureCollection");

    // Caught by hand because the message matters: it has to name both the member that holds the
    // feature data and the unknown one inside it, so that the place can be found in a large input.
    try {
        CustomFeatureModification::fromJson(boost::json::parse(R"({"featureData":{"unknown":true}})"));
        FAIL() << "an unknown member of the feature data is refused";
    } catch (const base::json::JsonRecordException& e) {
        EXPECT_THAT(e.what(), HasSubstr("featureData"));
        EXPECT_THAT(e.what(), HasSubstr("unknown"));
    }
    EXPECT_THROW(CustomFeatureModification::fromJson(boost::json::parse(R"({"type":"M","other":1})")),
                 base::json::JsonRecordException);
}

class FeatureSharedCommandTest : public qev::test::feature::FeatureCommandTest {
protected:
    FeatureSharedCommandTest() {
        layer_.features({featureJson("a", kPoint), featureJson("b"), featureJson("c", kPoint)});
    }
    // Hides the inherited `run` and puts the layer before the options. The call inside must name
    // the base class, because the plain name would find only this version, whose parameters are in
    // another order.
    CommandRun run(const std::string& command, const std::string& layerId, const std::vector<std::string>& extra) {
        return FeatureCommandTest::run(command, extra, layerId);
    }
};

TEST_F(FeatureSharedCommandTest, EachSelectionRunsOneQueryOfItsKind) {
    // `tail` is the end of the request path, which tells the kinds of query apart.
    struct Case {
        std::vector<std::string> args;
        std::string tail;
        std::vector<std::pair<std::string, std::string>> conditions;  // query pairs other than selection
    };
    // Without --limit the search still carries limit=30000, and --limit 2 takes its place. A
    // condition without an equals sign, such as p.age>20, shows up as a name with an empty value.
    const std::vector<Case> cases{
        // No selection: a search without conditions and without limit (the service's own default).
        {{}, "/search", {{"limit", "30000"}}},
        {{"--limit", "2"}, "/search", {{"limit", "2"}}},
        // The same condition twice is sent once.
        {{"--filter", "p.age>20;p.age>20"}, "/search", {{"limit", "30000"}, {"p.age>20", ""}}},
        // A box with conditions is one box query that carries them.
        {{"--bbox", "13.082,52.416,13.628,52.626", "--filter", "p.x=1"}, "/bbox", {}},
        // Ids with a limit: the ids query, and the limit is not sent.
        {{"--ids", "a", "c", "--limit", "1"}, "/features", {{"id", "a"}, {"id", "c"}}},
    };
    for (const Case& c : cases) {
        // Drops the requests of the case before; otherwise the count of exactly one interactive
        // request would fail from the second case on.
        harness_.platform().clearRecords();
        const CommandRun result = run("get", "roads", c.args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(layer_.interactiveRequests(), 1u) << c.tail;
        const auto requests = layer_.requests(c.tail);
        ASSERT_EQ(requests.size(), 1u) << c.tail;
        std::vector<std::pair<std::string, std::string>> pairs;
        for (auto& pair : queryPairs(requests.front().query)) {
            // These two parameters are left aside so that the remaining pairs can be compared
            // exactly.
            if (pair.first != "selection" && pair.first != "dscid") pairs.push_back(pair);
        }
        if (c.tail == "/bbox") {
            // The four numbers of --bbox are read as west, south, east, north. Other parameters
            // may stand beside them, so the check asks for a superset, and the filter is looked
            // for in the raw query text.
            EXPECT_THAT(pairs, ::testing::IsSupersetOf({Pair("west", "13.082"), Pair("south", "52.416"),
                                                        Pair("east", "13.628"), Pair("north", "52.626")}));
            EXPECT_THAT(requests.front().query, HasSubstr("p.x=1"));
        } else if (c.tail == "/features") {
            // --limit 1 neither reaches the query nor cuts the result: both features asked for by
            // id must be in the output.
            EXPECT_THAT(requests.front().query, ::testing::Not(HasSubstr("limit")));
            EXPECT_THAT(result.out, HasSubstr("\"a\""));
            EXPECT_THAT(result.out, HasSubstr("\"c\""));
        } else {
            EXPECT_EQ(pairs, c.conditions) << requests.front().query;
        }
    }
}

TEST_F(FeatureSharedCommandTest, LayersOfAnotherTypeAreRefusedBeforeAnyFeatureIsRead) {
    for (const std::string command : {"get", "list"}) {
        const CommandRun other = run(command, "events", {});
        EXPECT_EQ(other.exitCode, 3) << command;
        EXPECT_THAT(other.err, HasSubstr("Only layer of type Interactive Map is supported")) << command;
        const CommandRun missing = run(command, "nowhere", {});
        EXPECT_EQ(missing.exitCode, 3) << command;
        EXPECT_THAT(missing.err, HasSubstr("A layer nowhere does not exist")) << command;
    }
    // Counted once after the loop, so it covers four runs: each of the two commands with a layer
    // of the wrong type and with a missing one.
    EXPECT_EQ(layer_.interactiveRequests(), 0u);
}

TEST_F(FeatureSharedCommandTest, AMissingCatalogEndsWithNotFound) {
    // HEAD and GET both answer 404, so the outcome does not depend on which of them the command
    // uses to look for the catalog. Exit code 4 sets this apart from a missing layer, which gives
    // 3.
    harness_.platform().on("HEAD", qev::test::feature::kCatalogPath, support::Reply::json("", 404));
    harness_.platform().on("GET", qev::test::feature::kCatalogPath,
                           support::Reply::json(R"({"title":"Not Found"})", 404));
    const CommandRun result = run("list", "roads", {});
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_THAT(result.err, HasSubstr("does not exist"));
    EXPECT_EQ(layer_.interactiveRequests(), 0u);
}

TEST_F(FeatureSharedCommandTest, OnlyThePlatformTreeHasTheFeatureGroup) {
    // The constructor flag decides: with false the group has a "feature" child, with true it has
    // none.
    EXPECT_EQ(commands::catalog::layer::LayerCommandGroup(false).createChildCommands().count("feature"), 1u);
    EXPECT_EQ(commands::catalog::layer::LayerCommandGroup(true).createChildCommands().count("feature"), 0u);
}

}  // namespace

}  // namespace feature_shared_test
