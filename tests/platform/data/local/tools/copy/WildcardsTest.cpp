/*
 * Checks how a text that is either a layer id or a bracketed wildcard is decoded, matched against
 * layers and ranked, and how include and exclude lists of such texts pick layers. One fixed layer
 * list, built once and only read, feeds the matching and selection tests. Selection rests on the
 * rest: texts are decoded, ordered by rank and tried against a layer, and the most specific match
 * decides. Refusals are mostly compared by their full message, so rewording a message breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FilterTestLayers.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/local/dataservice/tools/copy/Wildcards.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {
namespace {

using namespace testing;
using Ids = std::set<std::string>;

// One layer of each type and scheme.
const std::vector<model::Layer>& wildcardLayers() {
    // Built on the first call and shared after that. Positions matter as well as ids: the
    // selection test picks elements 0 and 2 and expects them to be "roads" and "topology".
    static const std::vector<model::Layer> layers = {
        versioned("roads", tiles({12})),
        versioned("topology-geometry"),
        versioned("topology"),
        volatileLayer("vol", tiles({10})),
        volatileLayer("vol-gen"),
        stream("str"),
        indexLayer("idx"),
        objectstore("obj"),
        interactiveMap("map"),
    };
    return layers;
}

TEST(WildcardsTest, DecodesTheFourFormsWithTheirRanks) {
    struct Case {
        std::string text;
        const ByLayerType* type;
        const ByPartitioningScheme* scheme;
        int rank;
    };
    // Rank counts from specific to broad: 0 for a plain id, 1 for type and scheme together, 2 for
    // a scheme alone, 3 for a type alone. A half that the text does not name must decode to null.
    const Case cases[] = {
        {"layer-1", nullptr, nullptr, 0},
        {"a_b", nullptr, nullptr, 0},
        {"[versioned:ostreltile]", &ByLayerType::Versioned, &ByPartitioningScheme::OstrelTile, 1},
        {"[objectstore:generic]", &ByLayerType::Objectstore, &ByPartitioningScheme::Generic, 1},
        {"[generic]", nullptr, &ByPartitioningScheme::Generic, 2},
        {"[ostreltile]", nullptr, &ByPartitioningScheme::OstrelTile, 2},
        {"[index]", &ByLayerType::Index, nullptr, 3},
        {"[stream]", &ByLayerType::Stream, nullptr, 3},
    };
    for (const auto& c : cases) {
        const DecodedLayerText decoded = Wildcards::decode(c.text);
        // Type and scheme are compared by address, so decoding has to give the shared constants
        // themselves; an equal copy would fail.
        EXPECT_EQ(decoded.layerType, c.type) << c.text;
        EXPECT_EQ(decoded.scheme, c.scheme) << c.text;
        EXPECT_EQ(decoded.rank(), c.rank) << c.text;
        EXPECT_EQ(Wildcards::isWildcard(c.text), c.rank != 0) << c.text;
    }
}

TEST(WildcardsTest, RefusesInvalidTextsWithTheirMessages) {
    const std::string types = " is not a member of Enum (Versioned, Volatile, Stream, Index, Objectstore)";
    const std::string schemes = " is not a member of Enum (Generic, OstrelTile)";
    // Three kinds of refusal, in this order: a well-formed single word that names neither a type
    // nor a scheme, a pair with a wrong half, and a text that fails the form check. In a pair the
    // type half is judged first, so "[generic:versioned]", wrong in both halves, complains about
    // "generic". The form message adds its own brackets, which is why wildcards appear in doubled
    // ones.
    const std::pair<std::string, std::string> cases[] = {
        {"[indexes]", "Invalid wildcard field [indexes]"},
        {"[interactivemap]", "Invalid wildcard field [interactivemap]"},
        {"[nopartitioning]", "Invalid wildcard field [nopartitioning]"},
        {"[generic:versioned]", "generic" + types},
        {"[foo:bar]", "foo" + types},
        {"[versioned:stream]", "stream" + schemes},
        {"[Versioned]", "requirement failed: Invalid wildcard or layer ID [[Versioned]]"},
        {"[object-store]", "requirement failed: Invalid wildcard or layer ID [[object-store]]"},
        {"[versioned:]", "requirement failed: Invalid wildcard or layer ID [[versioned:]]"},
        {" [stream]", "requirement failed: Invalid wildcard or layer ID [ [stream]]"},
        {"[a:b:c]", "requirement failed: Invalid wildcard or layer ID [[a:b:c]]"},
        {"Layer", "requirement failed: Invalid wildcard or layer ID [Layer]"},
        {"", "requirement failed: Invalid wildcard or layer ID []"},
        {std::string(51, 'a'), "requirement failed: Invalid wildcard or layer ID [" + std::string(51, 'a') + "]"},
    };
    for (const auto& [text, message] : cases) {
        // A plain reference for the lambdas to capture, since structured bindings could not be
        // captured before C++20.
        const std::string& value = text;
        EXPECT_EQ(failureOf([&] { Wildcards::decode(value); }), message) << text;
        EXPECT_EQ(failureOf([&] { Wildcards::isWildcard(value); }), message) << text;
    }
    // The messages above do not show the exception type. A wrong half of a pair and an unknown
    // single word throw different types, and callers may catch them separately.
    EXPECT_THROW(Wildcards::decode("[generic:versioned]"), client::model::NoSuchElementException);
    EXPECT_THROW(Wildcards::decode("[indexes]"), std::invalid_argument);
    // Together with the refused 51-character id above, this fixes the longest accepted id at 50.
    EXPECT_NO_THROW(Wildcards::decode(std::string(50, 'a')));
}

TEST(WildcardsTest, MatchesLayersByIdTypeAndScheme) {
    // A scheme wildcard spans layer types: "[generic]" takes versioned, volatile and stream
    // layers, but not "idx", "obj" or "map", which carry no such scheme. For the same reason
    // "[index:generic]" decodes without error and still matches nothing. The interactive map is
    // reached here only by its id.
    const std::pair<std::string, Ids> cases[] = {
        {"roads", {"roads"}},
        {"topology", {"topology"}},
        {"map", {"map"}},
        {"missing", {}},
        {"[versioned]", {"roads", "topology-geometry", "topology"}},
        {"[volatile]", {"vol", "vol-gen"}},
        {"[stream]", {"str"}},
        {"[index]", {"idx"}},
        {"[objectstore]", {"obj"}},
        {"[ostreltile]", {"roads", "vol"}},
        {"[generic]", {"topology-geometry", "topology", "vol-gen", "str"}},
        {"[volatile:generic]", {"vol-gen"}},
        {"[versioned:ostreltile]", {"roads"}},
        {"[index:generic]", {}},
    };
    for (const auto& [text, expected] : cases) {
        Ids matched;
        for (const auto& layer : wildcardLayers()) {
            if (Wildcards::matches(text, layer)) {
                matched.insert(layer.id);
            }
        }
        EXPECT_EQ(matched, expected) << text;
    }
}

TEST(WildcardsTest, OrderingRanksLayerIdsFirstAndTypesLast) {
    EXPECT_TRUE(Wildcards::wildcardsOrdering("a", "[versioned:generic]"));
    EXPECT_TRUE(Wildcards::wildcardsOrdering("[versioned:generic]", "[generic]"));
    EXPECT_TRUE(Wildcards::wildcardsOrdering("[generic]", "[versioned]"));
    // Both texts have rank 3, and equal ranks must give false, as a sort requires of its
    // comparator.
    EXPECT_FALSE(Wildcards::wildcardsOrdering("[versioned]", "[stream]"));
    EXPECT_FALSE(Wildcards::wildcardsOrdering("[versioned]", "a"));
}

// Supplies fixed lists through the two overrides, while the selection logic under test stays in
// the base. An absent include list and an empty one differ: the first admits every layer that is
// not excluded, the second admits none.
struct Selection : CommandOptions::IncludedLayers {
    std::optional<Ids> include;
    Ids exclude;
    Selection(std::optional<Ids> included, Ids excluded) : include(std::move(included)), exclude(std::move(excluded)) {}
    Ids excludedLayers() const override { return exclude; }
    std::optional<Ids> includedLayers() const override { return include; }
};

TEST(WildcardsTest, IncludeAndExcludeListsSelectByTheMostSpecificText) {
    // Must name the same ids as wildcardLayers(), because the expected excluded layers are worked
    // out from it.
    const Ids all = {"roads", "topology-geometry", "topology", "vol", "vol-gen", "str", "idx", "obj", "map"};
    struct Case {
        std::optional<Ids> include;
        Ids exclude;
        Ids selected;
    };
    // The lowest matching rank wins, whichever list it is in. With "[versioned]" included and
    // "[generic]" excluded, the topology layers match both, rank 2 beats rank 3 and they drop out;
    // "roads" matches only the include and stays. Swapping a plain id in for either side beats any
    // wildcard.
    const Case cases[] = {
        {std::nullopt, {}, all},
        {Ids{}, {}, {}},
        {std::nullopt, {"[stream]"}, {"roads", "topology-geometry", "topology", "vol", "vol-gen", "idx", "obj", "map"}},
        {Ids{"[versioned]"}, {"roads"}, {"topology-geometry", "topology"}},
        {Ids{"roads"}, {"[versioned]"}, {"roads"}},
        {Ids{"[versioned]"}, {"[generic]"}, {"roads"}},
        {Ids{"[ostreltile]"}, {"[volatile:ostreltile]"}, {"roads"}},
        {Ids{"topology"}, {}, {"topology"}},
        {Ids{"missing"}, {}, {}},
        {std::nullopt, {"[versioned]", "map"}, {"vol", "vol-gen", "str", "idx", "obj"}},
        {Ids{"[generic]", "[objectstore]"}, {"[stream:generic]"}, {"topology-geometry", "topology", "vol-gen", "obj"}},
    };
    for (const auto& c : cases) {
        const Selection selection(c.include, c.exclude);
        EXPECT_EQ(selection.getIncludedLayers(wildcardLayers()), c.selected);
        Ids rest;
        for (const auto& id : all) {
            if (!c.selected.contains(id)) {
                rest.insert(id);
            }
        }
        // The two results must split the layers exactly, with none in both and none lost.
        EXPECT_EQ(selection.getExcludedLayers(wildcardLayers()), rest);
    }
    // The result for some layers is the whole result restricted to them.
    const Selection selection(Ids{"[versioned]"}, {"roads"});
    // "topology-geometry" would be selected too, but it is not among the layers passed in, so it
    // must not appear.
    EXPECT_EQ(selection.getIncludedLayers({wildcardLayers()[0], wildcardLayers()[2]}), (Ids{"topology"}));
}

TEST(WildcardsTest, ATextInBothListsIsRefusedEvenWithoutLayers) {
    const Selection selection(Ids{"[stream]", "a"}, {"[stream]"});
    const std::string message = "requirement failed: Cannot enable and skip layers at the same time";
    // The empty layer list shows that the lists are compared as texts before any matching, so the
    // conflict cannot go unnoticed on an empty catalog.
    EXPECT_EQ(failureOf([&] { selection.getIncludedLayers({}); }), message);
    EXPECT_EQ(failureOf([&] { selection.getExcludedLayers(wildcardLayers()); }), message);
    // Different texts selecting the same layer are settled by rank.
    EXPECT_NO_THROW(Selection(Ids{"str"}, {"[stream]"}).getIncludedLayers(wildcardLayers()));
}

TEST(WildcardsTest, InvalidTextsFailWhenTheyAreFirstDecoded) {
    // One rule: decoded only when it is tried against a layer.
    EXPECT_NO_THROW(Selection(std::nullopt, {"[Bad]"}).getIncludedLayers({}));
    // The same single rule as above, now with layers to try it against, so the bad text is decoded
    // and refused.
    EXPECT_EQ(failureOf([] { Selection(std::nullopt, {"[Bad]"}).getIncludedLayers(wildcardLayers()); }),
              "requirement failed: Invalid wildcard or layer ID [[Bad]]");
    // Two rules: the sort decodes both before any layer is looked at.
    EXPECT_EQ(failureOf([] { Selection(Ids{"roads"}, {"[indexes]"}).getIncludedLayers({}); }),
              "Invalid wildcard field [indexes]");
}

}  // namespace
}  // namespace ostrel::platform::data::local::dataservice::tools::copy
