/*
 * Checks the value behaviour of the catalog model: lookup of layers by ID, equality and hashing,
 * text forms, and builders. The cases start from the catalogs and layers of the test support
 * helpers and change one field at a time, so a difference can be traced to that field. Absent
 * optionals are kept apart from empty or false values throughout.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/data/client/model/CatalogConfiguration.h"
#include "platform/data/client/model/ModelTestSupport.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::catalogZri;
using testing::failureOf;
using testing::readCatalog;
using testing::readLayer;
using testing::zoned;

TEST(CatalogConfigurationTest, LayersByIdKeepsTheLaterDuplicate) {
    EXPECT_TRUE(readCatalog({}).layersById().empty());
    auto third = readLayer("a", StreamLayerType{});
    // Three layers go in but two entries come out, because the second "a" replaces the first. The
    // two differ in layer type, which lets the next check tell them apart.
    const auto byId = readCatalog({readLayer("a"), readLayer("b"), third}).layersById();
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId.at("a"), third);
}

TEST(CatalogConfigurationTest, EqualityIsZoneSensitiveAndIgnoresSetOrder) {
    const auto base = readCatalog({readLayer("a"), readLayer("b")});
    auto berlin = base;
    berlin.created = zoned(6, 1, "Europe/Berlin");
    auto paris = base;
    paris.created = zoned(6, 1, "Europe/Paris");
    auto utc = base;
    utc.created = zoned(5);
    // 06:00 at +01:00 and 05:00 UTC are the same instant, yet the catalogs must differ. Berlin and
    // Paris even share the offset, so the zone name has to take part in equality.
    EXPECT_EQ(berlin.created.instant, utc.created.instant);
    EXPECT_NE(berlin, utc);
    EXPECT_NE(berlin, paris);
    auto reordered = base;
    std::swap(reordered.layers[0], reordered.layers[1]);
    // Layers form a sequence whose order counts, whereas tags form a set, so the same tags in
    // another order must give equal catalogs and equal hashes.
    EXPECT_NE(base, reordered);
    auto tags = base;
    tags.tags = {"z", "a"};
    auto sameTags = base;
    sameTags.tags = {"a", "z"};
    EXPECT_EQ(tags, sameTags);
    EXPECT_EQ(hashValue(tags), hashValue(sameTags));
    std::unordered_set<CatalogConfiguration, Hash> set{base, reordered, base};
    // The second base is a duplicate and is dropped, while the reordered catalog stays as a
    // separate entry.
    EXPECT_EQ(set.size(), 2u);
}

TEST(CatalogConfigurationTest, TextForms) {
    EXPECT_EQ(toText(zoned(5)), "2021-03-04T05:00Z");
    EXPECT_EQ(toText(zoned(6, 1, "Europe/Berlin")), "2021-03-04T06:00+01:00[Europe/Berlin]");
    // Seconds and fractions are printed only when present: 05:00 stays short, but adding 7 s and
    // 120 ms gives 05:00:07.120.
    ZonedDateTime precise = zoned(5, -5);
    precise.instant += std::chrono::seconds(7) + std::chrono::milliseconds(120);
    EXPECT_EQ(toText(precise), "2021-03-04T05:00:07.120-05:00");
    EXPECT_EQ(toText(AutomaticVersionDeletion{3, std::nullopt}), "AutomaticVersionDeletion(Some(3),None)");
    EXPECT_EQ(toText(Replication{{Region{"eu", "primary"}, Region{"us", std::nullopt}}}),
              "Replication(Set(Region(eu,Some(primary)), Region(us,None)))");
    // The text spells out the defaults of readLayer, so changing that helper means changing this
    // expectation.
    EXPECT_EQ(toText(readLayer("a")),
              "Layer(a,Name a,Summary,Description,VersionedLayerType(None,None,None),GenericPartitioning,DurableVolume,"
              "None,application/x-protobuf,None,Set(t1),Some(Owner(Organisation(org),Creator(user))),Set(b1),None,"
              "2021-03-04T05:00Z,None,Some(NamedCrcAlgorithm(CRC-32C)))");
}

TEST(CatalogConfigurationTest, Builders) {
    using AVD = AutomaticVersionDeletion;
    const std::string exactlyOne =
        "requirement failed: Exactly one of [numberOfVersionsToKeep] or [ttlDays] must be provided.";
    // Setting both limits and setting neither break the same rule and share one message. Setting
    // the same limit twice is allowed, and the last value wins.
    EXPECT_EQ(failureOf([] { AVD::builder().withNumberOfVersionsToKeep(5).withTtlDays(7).build(); }), exactlyOne);
    EXPECT_EQ(failureOf([] { AVD::builder().build(); }), exactlyOne);
    EXPECT_EQ(AVD::builder().withTtlDays(7).build(), (AVD{std::nullopt, 7}));
    EXPECT_EQ(AVD::builder().withTtlDays(7).withTtlDays(9).build(), (AVD{std::nullopt, 9}));

    EXPECT_EQ(failureOf([] { Coverage::Builder().build(); }), "adminAreas is a required property.");
    // An empty set counts as provided; only a builder that never received adminAreas is refused.
    EXPECT_EQ(Coverage::Builder().withAdminAreas({}).build(), Coverage{});
    std::set<std::string> areas{"DE"};
    Coverage::Builder coverage;
    coverage.withAdminAreas(areas);
    // The builder must hold its own copy of the set, so a later change to the caller's set does
    // not reach the built value.
    areas.insert("PL");
    EXPECT_EQ(coverage.build().adminAreas, std::set<std::string>{"DE"});

    EXPECT_EQ(failureOf([] { LayerSchema::Builder().build(); }), "zri is a required property.");
    EXPECT_EQ(LayerSchema::Builder().withZri(catalogZri("a")).withZri(catalogZri("b")).build().zri, catalogZri("b"));
    EXPECT_EQ(ListCatalogsParams{}, (ListCatalogsParams{std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt}));
    EXPECT_EQ(base::text::enumText(AccessType::Manage), "manage");
}

TEST(CatalogConfigurationTest, LayerOptionalsAndDefaults) {
    const auto layer = readLayer("a");
    EXPECT_EQ(layer.contentEncoding, std::nullopt);
    EXPECT_EQ(readCatalog({}).marketplaceReady, std::nullopt);
    auto marked = readCatalog({});
    // The flag has three states: a catalog marked false is not equal to one where it was never
    // set.
    marked.marketplaceReady = false;
    EXPECT_EQ(marked.marketplaceReady, false);
    EXPECT_NE(marked, readCatalog({}));
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
