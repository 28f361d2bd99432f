/*
 * Checks how layers and catalog configurations are built for writing, either field by field or
 * from a value read back from the service. Validation happens in build(): setters accept a partial
 * state, and the first missing field, in a fixed order, decides the error. The catalog builder
 * holds layer builders and builds them as part of its own build(), so a layer's failure surfaces
 * there. Expected failures are compared by their exact text, so rewording a message breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/model/WritableCatalogConfiguration.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::catalogZri;
using testing::failureOf;
using testing::readCatalog;
using testing::readLayer;

// Sets each required field except, when contentType is empty, the content type. It is then left
// unset rather than set to an empty string, so a failing build can be blamed on the content type
// alone.
WritableLayer::Builder layerBuilder(LayerType type, std::optional<std::string> contentType) {
    WritableLayer::Builder b;
    b.withId("l").withName("n").withSummary("s").withDescription("d").withLayerType(std::move(type));
    b.withPartitioning(Partitioning::Generic).withVolume(Volumes::Durable);
    if (contentType) b.withContentType(*contentType);
    return b;
}

// Each case sets exactly the fields that come before the one it expects to be reported, which pins
// the order of the checks as well as their texts. With id and summary set, for example, the answer
// is name.
TEST(WritableLayerTest, RequiredFieldsInOrder) {
    using B = WritableLayer::Builder;
    struct Case {
        std::function<void(B&)> fill;
        std::string outcome;
    } cases[] = {
        {[](B&) {}, "id is a required property."},
        {[](B& b) { b.withId("l").withSummary("s"); }, "name is a required property."},
        {[](B& b) { b.withId("l").withName("n"); }, "summary is a required property."},
        {[](B& b) { b.withId("l").withName("n").withSummary("s"); }, "description is a required property."},
        {[](B& b) { b.withId("l").withName("n").withSummary("s").withDescription("d"); },
         "layerType is a required property."},
        {[](B& b) { b.withId("l").withName("n").withSummary("s").withDescription("d").withLayerType({}); },
         "partitioning is a required property."},
        {[](B& b) {
             // A default value passed as {} counts as set: layerType and partitioning are no
             // longer reported here, and the check moves on to volume.
             b.withId("l").withName("n").withSummary("s").withDescription("d").withLayerType({}).withPartitioning({});
         },
         "volume is a required property."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // A fresh builder for each case, since fields set by an earlier one would hide the
        // property expected to be missing.
        B builder;
        cases[i].fill(builder);
        EXPECT_EQ(failureOf<std::invalid_argument>([&] { builder.build(); }), cases[i].outcome) << i;
    }
}

// An object store layer is built as "unsupported" whatever was given, even "application/json". An
// interactive map layer needs a value but accepts "unsupported", while the other four kinds refuse
// that word. The comparison is case-sensitive, so "Unsupported" passes for a versioned layer.
TEST(WritableLayerTest, ContentTypeRules) {
    const std::string missing = "contentType is a required property.";
    struct Case {
        LayerType type;
        std::optional<std::string> contentType;
        std::string outcome;  // the built content type, or the failure
    } cases[] = {
        {ObjectStoreLayerType{}, "application/json", "unsupported"},
        {ObjectStoreLayerType{}, std::nullopt, "unsupported"},
        {InteractiveMapLayerType{}, std::nullopt, missing},
        {InteractiveMapLayerType{}, "unsupported", "unsupported"},
        {VersionedLayerType{}, "unsupported", "Content-type is a mandatory field for layer: Versioned"},
        {StreamLayerType{}, "unsupported", "Content-type is a mandatory field for layer: Stream"},
        {VolatileLayerType{}, "unsupported", "Content-type is a mandatory field for layer: Volatile"},
        {IndexLayerType({IndexDefinition("f", IndexType::Bool)}), "unsupported",
         "Content-type is a mandatory field for layer: Index"},
        {VersionedLayerType{}, "Unsupported", "Unsupported"},
        {StreamLayerType{}, std::nullopt, missing},
        {VolatileLayerType{}, "application/x-protobuf", "application/x-protobuf"},
    };
    for (const auto& c : cases) {
        // One string holds either the built content type or the error text, so both kinds of case
        // share a single comparison.
        std::string outcome;
        try {
            outcome = layerBuilder(c.type, c.contentType).build().contentType;
        } catch (const std::invalid_argument& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome) << toText(c.type);
    }
}

TEST(WritableLayerTest, FromReadLayer) {
    auto read = readLayer("a");
    read.schema = LayerSchema{catalogZri("schema")};
    read.contentEncoding = ContentEncoding::gzip;
    read.digest = DigestAlgorithm::SHA256;
    const WritableLayer built = WritableLayer::Builder(read).build();
    EXPECT_EQ(built,
              WritableLayer("a", "Name a", "Summary", "Description", VersionedLayerType{}, Partitioning::Generic,
                            Volumes::Durable, "application/x-protobuf", std::nullopt, read.schema,
                            ContentEncoding::gzip, {"t1"}, {"b1"}, DigestAlgorithm::SHA256, CrcAlgorithm::CRC32C));
    EXPECT_EQ(WritableLayer::Builder(readLayer("o", ObjectStoreLayerType{})).build().contentType, "unsupported");
}

TEST(WritableLayerTest, SetsAreCopiedAndBuildsRepeat) {
    std::set<std::string> tags{"a"};
    auto builder = layerBuilder(VersionedLayerType{}, "text/plain");
    builder.withTags(tags);
    // Changing the caller's set after withTags must not reach the builder, which has to hold its
    // own copy.
    tags.insert("b");
    EXPECT_EQ(builder.build().tags, std::set<std::string>{"a"});
    // build() leaves the builder intact, so a second call yields an equal layer.
    EXPECT_EQ(builder.build(), builder.build());
}

TEST(WritableCatalogConfigurationTest, EmptyBuilder) {
    using B = WritableCatalogConfiguration::Builder;
    EXPECT_EQ(failureOf([] { B().withId("c").withDescription("d").build(); }), "name is a required property.");
    EXPECT_EQ(failureOf([] { B().withName("n").build(); }), "id is a required property.");
    const auto built = B().withId("c").withName("n").withSummary("s").withDescription("d").build();
    EXPECT_EQ(built, (WritableCatalogConfiguration{"c", "n", "s", "d"}));
    EXPECT_TRUE(built.layers.empty());
    EXPECT_FALSE(built.notificationsEnabled);
    EXPECT_EQ(built.version, std::nullopt);
    EXPECT_EQ(built.replication, std::nullopt);

    B withBadLayer;
    withBadLayer.withId("c").withName("n").withSummary("s").withDescription("d");
    // getLayers() gives access to the builder's own list, so the empty layer added here takes part
    // in the build. The catalog's id is set, so the error below comes from the layer.
    withBadLayer.getLayers().emplace_back();
    EXPECT_EQ(failureOf([&] { withBadLayer.build(); }), "id is a required property.");
}

TEST(WritableCatalogConfigurationTest, FromReadConfiguration) {
    auto read = readCatalog({readLayer("a"), readLayer("b", ObjectStoreLayerType{})});
    // Read version 41 must come out as 42. The second build() further down must give 42 again, not
    // 43, so the increment may not accumulate in the builder.
    read.version = 41;
    read.owner = Owner{{"org"}, {"me"}};
    read.billingTags = {"bill"};
    read.marketplaceReady = true;
    read.automaticVersionDeletion = AutomaticVersionDeletion{3, std::nullopt};
    WritableCatalogConfiguration::Builder builder(read);
    const auto built = builder.build();
    EXPECT_EQ(built.id, "demo");
    EXPECT_EQ(built.zri, catalogZri());
    EXPECT_EQ(built.version, 42);  // the read version plus one, counted once
    EXPECT_EQ(built.replication, Replication{});
    EXPECT_EQ(built.automaticVersionDeletion, read.automaticVersionDeletion);
    EXPECT_EQ(built.tags, std::set<std::string>{"tag"});
    // Asserted rather than expected, because the next lines index into the list.
    ASSERT_EQ(built.layers.size(), 2u);
    EXPECT_EQ(built.layers[0].id, "a");
    EXPECT_EQ(built.layers[0].contentType, "application/x-protobuf");
    EXPECT_EQ(built.layers[1].contentType, "unsupported");
    EXPECT_EQ(builder.build(), built);
    // withLayers replaces the layers taken from the read configuration instead of adding to them.
    // It changes the builder, so it comes after the comparison of repeated builds.
    EXPECT_TRUE(builder.withLayers({}).build().layers.empty());
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
