/*
 * Checks how Filter::expand turns filters keyed by a layer name or by a bracketed group into a map
 * with one filter for each matched layer name. The tests pass their filters together with one
 * constant catalog and look at the resulting map, at the collected warnings or at the text of the
 * failure. Filters compare by content, so an expected value can be built afresh. Messages are
 * compared in full, which makes their wording part of what is tested.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FilterTestLayers.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
namespace {

using namespace testing;

// Collects the warnings the way the copy console would print them.
struct RecordingConsole {
    std::vector<std::string> warnings;
    // expand needs no console base class, only a warn method that takes the text.
    void warn(const std::string& text) { warnings.push_back(text); }
};

const std::vector<model::Layer>& catalogLayers() {
    // Built once and shared read-only by the tests. The layers differ in what a bounding box can
    // take from them: "roads" and "areas" have tile levels, "traffic" is tiled without any,
    // "names" has generic partitioning and "files" has none.
    static const std::vector<model::Layer> layers = {
        versioned("roads", tiles({12})),
        versioned("areas", tiles({10, 14})),
        versioned("names"),
        volatileLayer("traffic", tiles({})),
        stream("events"),
        indexLayer("idx"),
        indexLayer("idx2"),
        objectstore("files"),
    };
    return layers;
}

TEST(FilterExpandTest, NoFiltersGiveAnEmptyMap) {
    RecordingConsole console;
    EXPECT_TRUE(Filter::expand({}, catalogLayers(), console).empty());
    EXPECT_TRUE(console.warnings.empty());
}

TEST(FilterExpandTest, AFilterOnAMissingLayerIsOnlyWarnedAbout) {
    RecordingConsole console;
    // Neither key matches a layer, but only the plain name is reported. A group that covers
    // nothing, here tiled stream layers, is passed over silently.
    const auto expanded = Filter::expand(
        {{"gone", ListFilter::of({"a"})}, {"[stream:ostreltile]", GlobFilter::of("*")}}, catalogLayers(), console);
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(
        console.warnings,
        (std::vector<std::string>{"Filter [ListFilter([a])] is applied to non-existing or deleted layer [gone]."}));
}

TEST(FilterExpandTest, TheMostSpecificKeyOfALayerWins) {
    RecordingConsole console;
    const FilterPtr list = ListFilter::of({"1"});
    const FilterPtr glob = GlobFilter::of("g*");
    const FilterPtr regex = RegexFilter::of("r");
    const FilterPtr generic = RegexFilter::of("generic");
    // A layer name beats a group of type and partitioning, which beats the type alone. "roads"
    // matches three of the keys and takes the glob; "areas" matches two and takes the regex.
    const auto expanded = Filter::expand(
        {{"[versioned]", list}, {"roads", glob}, {"[versioned:ostreltile]", regex}, {"[generic]", generic}},
        catalogLayers(), console);
    EXPECT_EQ(expanded.at("roads"), glob);
    EXPECT_EQ(expanded.at("areas"), regex);
    // "names" is covered by both "[versioned]" and "[generic]", and the partitioning group wins
    // over the type group.
    EXPECT_EQ(expanded.at("names"), generic);
    EXPECT_EQ(expanded.at("events"), generic);
    // A volatile tiled layer and an index layer fall under none of the four keys. They are left
    // out of the map instead of getting an empty filter.
    EXPECT_FALSE(expanded.contains("traffic"));
    EXPECT_FALSE(expanded.contains("idx"));
    EXPECT_TRUE(console.warnings.empty());

    const auto typeOnly = Filter::expand({{"[versioned]", list}, {"roads", glob}}, catalogLayers(), console);
    EXPECT_EQ(typeOnly.at("roads"), glob);
    EXPECT_EQ(typeOnly.at("names"), list);
    // The three versioned layers: "roads" by its name, "areas" and "names" by the type.
    EXPECT_EQ(typeOnly.size(), 3u);
}

TEST(FilterExpandTest, AFilterMustFitItsLayerType) {
    RecordingConsole console;
    const auto queries = Filter::expand({{"[index]", QueryFilter::of("a=b")}}, catalogLayers(), console);
    // One group key yields an entry for each of its layers, here "idx" and "idx2".
    EXPECT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries.at("idx2"), QueryFilter::of("a=b"));

    EXPECT_EQ(failureOf([&] {
                  Filter::expand({{"roads", QueryFilter::of("a=b")}}, catalogLayers(), console);
              }),
              "Invalid filter [QueryFilter(a=b)] on layer [roads]: this filter can't be used with Versioned layers.");
    EXPECT_EQ(failureOf([&] {
                  Filter::expand({{"idx", ListFilter::of({})}}, catalogLayers(), console);
              }),
              "Invalid filter [ListFilter([])] on layer [idx]: this filter can't be used with Index layers.");
    // "[generic]" covers "names" and "events", and a query fits neither. The failure names
    // "events", which stands later in the catalog but sorts first by name.
    EXPECT_EQ(failureOf([&] {
                  Filter::expand({{"[generic]", QueryFilter::of("q")}}, catalogLayers(), console);
              }),
              "Invalid filter [QueryFilter(q)] on layer [events]: this filter can't be used with Stream layers.");
    // An unknown word in brackets is an error, not a missing layer that would only draw a warning.
    EXPECT_THROW(Filter::expand({{"[indexes]", QueryFilter::of("q")}}, catalogLayers(), console),
                 std::invalid_argument);
}

TEST(FilterExpandTest, BoundingBoxesWithoutZoomLevelsTakeTheTileLevelsOfTheirLayer) {
    RecordingConsole console;
    const auto box = BoundingBoxFilter::of(13.0, 52.3, 13.7, 52.7, TilingScheme::Mercator);
    // The box has no zoom levels, so each layer fills in its own: {12} for "roads" and {10, 14}
    // for "areas". One filter thus expands to two different ones. The key leaves out "names",
    // which has no levels to give.
    const auto expanded = Filter::expand({{"[versioned:ostreltile]", box}}, catalogLayers(), console);
    EXPECT_EQ(expanded.at("roads"), BoundingBoxFilter::of(13.0, 52.3, 13.7, 52.7, TilingScheme::Mercator, {12}));
    EXPECT_EQ(expanded.at("areas"), BoundingBoxFilter::of(13.0, 52.3, 13.7, 52.7, TilingScheme::Mercator, {10, 14}));

    // Levels already given stay, also on a generic layer.
    const auto withLevels = BoundingBoxFilter::of(13.0, 52.3, 13.7, 52.7, TilingScheme::OstrelTile, {9});
    const auto kept = Filter::expand({{"names", withLevels}, {"roads", withLevels}}, catalogLayers(), console);
    EXPECT_EQ(kept.at("names"), withLevels);
    EXPECT_EQ(kept.at("roads"), withLevels);
}

TEST(FilterExpandTest, OrFiltersAreRebuiltAroundExpandedBoxes) {
    RecordingConsole console;
    // The operands keep their concrete types, which OrFilter::apply accepts as they are; a
    // FilterPtr first has to go through sharedAs.
    auto list = ListFilter::Builder().add("x").build();
    auto box = BoundingBoxFilter::Builder(13.0, 52.3, 13.7, 52.7).build();
    auto glob = std::make_shared<const GlobFilter>("a*");
    const auto expanded = Filter::expand(
        {{"roads", OrFilter::apply({list, box})}, {"areas", OrFilter::apply({glob, box})}}, catalogLayers(), console);
    EXPECT_EQ(expanded.at("roads"),
              OrFilter::apply({list, BoundingBoxFilter::Builder(13.0, 52.3, 13.7, 52.7).zoomLevels({12}).build()}));
    // A list and a box can both name their partitions, so their combination is enumerable.
    // Rebuilding it around the completed box must not lose that kind.
    ASSERT_NE(expanded.at("roads").as<EnumerableOrFilter>(), nullptr);
    EXPECT_EQ(expanded.at("areas"),
              OrFilter::apply({glob, BoundingBoxFilter::Builder(13.0, 52.3, 13.7, 52.7).zoomLevels({10, 14}).build()}));
}

TEST(FilterExpandTest, ZoomLevelsThatCannotBeTakenFromTheLayerFail) {
    RecordingConsole console;
    const auto box = BoundingBoxFilter::of(0, 0, 1, 1);
    EXPECT_EQ(failureOf([&] {
                  // "traffic" has the right partitioning but an empty set of levels, which gets a
                  // message of its own. The other two cases fail on the partitioning type.
                  Filter::expand({{"traffic", box}}, catalogLayers(), console);
              }),
              "Cannot automatically evaluate zoom levels of layer [traffic] because tile levels are not configured "
              "for the layer. You must specify the zoom levels in the bounding box filter configuration.");
    EXPECT_EQ(failureOf([&] {
                  Filter::expand({{"names", box}}, catalogLayers(), console);
              }),
              "Cannot automatically evaluate zoom levels of layer [names] from its partitioning type "
              "[GenericPartitioning]. You must specify the zoom levels in the bounding box filter configuration.");
    EXPECT_EQ(
        failureOf([&] {
            // The box sits inside an or filter, so the operands have to be checked as well as the
            // outer filter.
            Filter::expand({{"files", OrFilter::apply({box.sharedAs<PartitionFilter>()})}}, catalogLayers(), console);
        }),
        "Cannot automatically evaluate zoom levels of layer [files] from its partitioning type "
        "[NoPartitioning]. You must specify the zoom levels in the bounding box filter configuration.");
}

TEST(FilterExpandTest, AWarningSinkMayBeGivenDirectly) {
    std::vector<std::string> seen;
    Filter::expand({{"gone", QueryFilter::of("q")}}, catalogLayers(),
                   Filter::WarningSink([&](const std::string& text) { seen.push_back(text); }));
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{"Filter [QueryFilter(q)] is applied to non-existing or deleted layer [gone]."}));
    // A sink without a target drops the warning. Calling an empty std::function would throw
    // std::bad_function_call.
    EXPECT_NO_THROW(Filter::expand({{"gone", QueryFilter::of("q")}}, catalogLayers(), Filter::WarningSink()));
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy
