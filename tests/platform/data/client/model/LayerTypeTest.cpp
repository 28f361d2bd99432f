/*
 * Pins down the layer type, partitioning and volume models from the outside: variant tests and
 * conversions, builder defaults, constructor requirements, equality and printed texts. Refusals go
 * through failureOf, which turns an exception into its message and yields "none" when nothing is
 * thrown, so accepted and refused inputs fit into one table of expected strings. Messages are
 * compared whole, so rewording a requirement breaks a test. The tests share no mutable state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/CatalogRecords.h"
#include "platform/data/client/model/InteractiveMapOptions.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::catalogZri;
using testing::failureOf;

// A valid definition reused by the tests below. Its lower-case name matters: the invariants test
// pairs it with "Flag" to show that names differing in case are not duplicates.
const IndexDefinition kFlag("flag", IndexType::Bool);

// For each of the six types exactly one test is true, its own conversion returns the held object and the others fail
// naming both qualified types.
TEST(LayerTypeTest, TestsAndConversions) {
    // The position in this array is the key for the whole test: names, typeNames, tests and
    // conversions must list the six types in the same order, or the i == j comparison below pairs
    // the wrong entries.
    const LayerType types[] = {VersionedLayerType{},    StreamLayerType{},      VolatileLayerType{},
                               IndexLayerType({kFlag}), ObjectStoreLayerType{}, InteractiveMapLayerType{}};
    const std::string names[] = {"VersionedLayerType", "StreamLayerType",      "VolatileLayerType",
                                 "IndexLayerType",     "ObjectStoreLayerType", "InteractiveMapLayerType"};
    const LayerTypeName typeNames[] = {LayerTypeName::Versioned,   LayerTypeName::Stream,
                                       LayerTypeName::Volatile,    LayerTypeName::Index,
                                       LayerTypeName::ObjectStore, LayerTypeName::InteractiveMap};
    for (std::size_t i = 0; i < 6; ++i) {
        const LayerType& t = types[i];
        // Evaluated once per outer round, so the inner loop can pick a test by number. For the
        // stream layer (i = 1) the array must read false, true, false, false, false, false.
        const bool tests[] = {t.isVersioned(), t.isStream(),      t.isVolatile(),
                              t.isIndex(),     t.isObjectstore(), t.isInteractive()};
        // Wrapped in lambdas because five of the six conversions throw; each must run only when
        // the inner loop asks for it. The cast to const void* gives the six different reference
        // types one common result that can be compared as an address.
        const std::function<const void*()> conversions[] = {
            [&] { return static_cast<const void*>(&t.asVersioned()); },
            [&] { return static_cast<const void*>(&t.asStream()); },
            [&] { return static_cast<const void*>(&t.asVolatile()); },
            [&] { return static_cast<const void*>(&t.asIndex()); },
            [&] { return static_cast<const void*>(&t.asObjectStore()); },
            [&] { return static_cast<const void*>(&t.asInteractiveMap()); }};
        EXPECT_EQ(t.layerType(), typeNames[i]);
        for (std::size_t j = 0; j < 6; ++j) {
            EXPECT_EQ(tests[j], i == j) << names[i] << " test " << j;
            if (i == j) {
                // Comparing addresses rather than values proves that the conversion returns a
                // reference into the variant itself. A conversion that returned an equal copy
                // would fail here.
                EXPECT_EQ(conversions[j](), std::visit([](const auto& v) -> const void* { return &v; }, t.value()));
            } else {
                // For i = 0 and j = 1 the expected text reads "Type ...VersionedLayerType can not
                // be cast into ...StreamLayerType": the held type comes first, the requested one
                // second.
                EXPECT_EQ(failureOf<TypeCastException>([&] { conversions[j](); }),
                          "Type com.ostrel.platform.data.client.model." + names[i] +
                              " can not be cast into com.ostrel.platform.data.client.model." + names[j]);
            }
        }
    }
}

// Either both throughputs or a parallelization must be given. A throughput left out is represented
// by -1, so zero counts as given: 0 and 0 is accepted, while 10 alone leaves the other at -1 and
// is refused.
TEST(LayerTypeTest, StreamPropertiesNeedThroughputsOrParallelization) {
    const std::string refused =
        "requirement failed: (dataInThroughputKbps and dataOutThroughputKbps) or parallelization is a required "
        "property.";
    // Every ordered comparison with NaN is false, so this case checks that NaN does not pass as a
    // given throughput, even next to a valid 5.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::function<StreamProperties()> make;
        // The expected message, or "none" where construction must succeed.
        std::string outcome;
    } cases[] = {
        {[] { return StreamProperties::Builder().withParallelization(4).build(); }, "none"},
        {[] { return StreamProperties::Builder().withDataInThroughputKbps(10).build(); }, refused},
        {[] { return StreamProperties::Builder().withDataInThroughputKbps(0).withDataOutThroughputKbps(0).build(); },
         "none"},
        {[&] { return StreamProperties(nan, 5); }, refused},
        {[] { return StreamProperties(-1, -1); }, refused},
        {[] { return StreamProperties(-1, -1, 2); }, "none"},
        {[] { return StreamProperties::Builder().build(); }, refused},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Catching std::invalid_argument alone also fixes the kind of the failure: an exception of
        // another type leaves failureOf and fails the test. The trailing index tells which case
        // broke.
        EXPECT_EQ(failureOf<std::invalid_argument>([&] { cases[i].make(); }), cases[i].outcome) << i;
    }
    const auto parallel = StreamProperties::Builder().withParallelization(4).build();
    // The -1 placeholders stay visible in the built object and in its text; they are not turned
    // into an optional as the parallelization is.
    EXPECT_EQ(parallel.dataInThroughputKbps, -1.0);
    EXPECT_EQ(parallel.dataOutThroughputKbps, -1.0);
    EXPECT_EQ(toText(parallel), "StreamProperties(-1.0,-1.0,Some(4))");
}

TEST(LayerTypeTest, VersionedBuilderReplacesTheExtensionAndKeepsEncryption) {
    // Nothing is required by this builder: without any call it gives the same value as the default
    // constructor.
    EXPECT_EQ(VersionedLayerType::Builder().build(), VersionedLayerType{});
    // The second withExtensions replaces the first as a whole, so layer "a" leaves no trace and
    // the result extends "b" at version 7. The encryption was never set and falls back to the
    // default.
    const auto built =
        VersionedLayerType::Builder().withExtensions(catalogZri(), "a").withExtensions(catalogZri(), "b", 7).build();
    EXPECT_EQ(built.properties, (VersionedLayerProperties{VersionedLayerExtension{catalogZri(), "b", 7},
                                                          EncryptionType::ostrelEncryption}));
    // The order of the calls is the point here: withProperties sets the encryption first, and the
    // later withExtensions must fill in the extension without resetting cloudEncryption to the
    // default.
    const auto cloud = VersionedLayerType::Builder()
                           .withProperties({std::nullopt, EncryptionType::cloudEncryption})
                           .withExtensions(catalogZri(), "c")
                           .build();
    EXPECT_EQ(cloud.properties->encryptionType, EncryptionType::cloudEncryption);
    EXPECT_EQ(cloud.properties->extends->layerId, "c");
    // Leaving out the third argument of withExtensions means no base version at all, not version
    // zero.
    EXPECT_EQ(cloud.properties->extends->baseVersion, std::nullopt);
    EXPECT_EQ(VersionedLayerProperties{}.encryptionType, EncryptionType::ostrelEncryption);
    // Spells out the resource name that catalogZri() builds by default, so the comparison does not
    // rest on the helper alone.
    EXPECT_EQ((VersionedLayerExtension{zri::ZRI::fromString("zri:ostrel:data:::demo"), "b", 7}),
              built.properties->extends);
}

TEST(LayerTypeTest, VolatilePropertiesBuilder) {
    // The redundancy may be left out and becomes MultiInstance. The capacity has no default, and
    // the refusal below shows that setting the redundancy does not make up for it.
    const auto built = VolatileProperties::Builder().withStorageCapacityMb(100).build();
    EXPECT_EQ(built, (VolatileProperties{DataRedundancy::MultiInstance, 100}));
    EXPECT_EQ(
        failureOf([] { VolatileProperties::Builder().withDataRedundancy(DataRedundancy::SingleInstance).build(); }),
        "storageCapacityMb is a required property.");
}

TEST(LayerTypeTest, IndexLayerTypeInvariants) {
    // Differs from kFlag in the case of its first letter, which is enough to make it a distinct
    // name.
    const IndexDefinition other("Flag", IndexType::Int);
    // Two layers of checks show up in the messages: the builder refuses a list that was never
    // given, while an empty list or a repeated name breaks a requirement of the type.
    struct Case {
        std::function<IndexLayerType()> make;
        std::string outcome;
    } cases[] = {
        {[] { return IndexLayerType::Builder().build(); }, "indexDefinitions is a required property."},
        {[] { return IndexLayerType::Builder().withIndexDefinitions({}).build(); },
         "requirement failed: Index layer should contain at least one index definition."},
        {[] {
             // The two definitions have different types but one name, so the name alone decides
             // what counts as a duplicate.
             return IndexLayerType({kFlag, IndexDefinition("flag", IndexType::Int)});
         },
         "requirement failed: Index layer can't contain index definitions with the same name."},
        {[&] {
             return IndexLayerType({kFlag, other});
         },
         "none"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(failureOf<std::invalid_argument>([&] { cases[i].make(); }), cases[i].outcome) << i;
    }
    // Adding a single definition is enough to satisfy the builder; a prior withIndexDefinitions
    // call is not needed.
    const auto one = IndexLayerType::Builder().addIndexDefinition(kFlag).build();
    EXPECT_EQ(one.ttl, Ttl::SevenDays);
    const IndexDefinition third("third", IndexType::String);
    // addIndexDefinition appends to the list given before it, so the result keeps the order flag,
    // Flag, third.
    const auto three = IndexLayerType::Builder().withIndexDefinitions({kFlag, other}).addIndexDefinition(third).build();
    EXPECT_EQ(three.indexDefinitions, (std::vector<IndexDefinition>{kFlag, other, third}));
}

TEST(LayerTypeTest, InteractiveMapPropertiesKeepAbsentApartFromEmpty) {
    // An untouched builder leaves the list absent. Setting an empty list is a different state, and
    // equality must keep the two apart.
    const auto fresh = InteractiveMapProperties::Builder().build();
    EXPECT_EQ(fresh.searchableProperties, std::nullopt);
    EXPECT_EQ(fresh.versionsToKeep, std::nullopt);
    const auto empty = InteractiveMapProperties::Builder().withSearchableProperties({}).build();
    EXPECT_EQ(empty.searchableProperties, std::vector<std::string>{});
    EXPECT_NE(fresh, empty);
    // Adding to an absent list starts a new one holding that element.
    const auto added = InteractiveMapProperties::Builder().addSearchableProperties("a").withVersionsToKeep(3).build();
    EXPECT_EQ(added.searchableProperties, std::vector<std::string>{"a"});
    EXPECT_EQ(added.versionsToKeep, 3);
}

// Every text of the closed vocabularies that travel in requests and layer documents, in declaration order.
TEST(LayerTypeTest, VocabularyTextsInOrder) {
    using namespace InteractiveMapOptions;
    using Texts = std::vector<std::string_view>;
    // Each pair holds the texts produced from the enum and the expected ones. Whole lists are
    // compared, so adding, removing, renaming or reordering an enumerator shows up here.
    const std::vector<std::pair<Texts, Texts>> cases = {
        {base::text::enumTexts<ClusteringType>(), {"hexbin", "quadbin"}},
        {base::text::enumTexts<CountMode>(), {"real", "estimated", "mixed", "bool"}},
        {base::text::enumTexts<IfExistType>(), {"patch", "replace", "merge", "retain", "error", "delete"}},
        {base::text::enumTexts<IfNotExistType>(), {"retain", "error", "create"}},
        {base::text::enumTexts<SamplingRatio>(), {"off", "low", "lowmed", "med", "medhigh", "high"}},
        {base::text::enumTexts<TileType>(), {"quadkey", "web", "tms", "ostrel"}},
        {base::text::enumTexts<IndexType>(), {"bool", "int", "string", "ostreltile", "timewindow", "unsupported"}},
        {base::text::enumTexts<DataRedundancy>(), {"single-instance", "multi-instance"}},
        {base::text::enumTexts<VersionedLayerContext>(), {"default", "extension", "super"}},
        {base::text::enumTexts<AccessType>(), {"default", "create", "manage"}},
        {base::text::enumTexts<AdditionalField>(), {"checksum", "crc", "dataSize", "compressedDataSize"}},
        {base::text::enumTexts<ObjectStoreKeyType>(), {"object", "commonPrefix"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first, cases[i].second) << "case " << i;
}

TEST(LayerTypeTest, ObjectStoreDefaultsAndOptionTexts) {
    // The defaults are an encryption and an unlimited lifetime, unlike the index layer, whose
    // default is seven days.
    const ObjectStoreLayerType objects;
    EXPECT_EQ(objects.encryptionType, EncryptionType::ostrelEncryption);
    EXPECT_EQ(objects.ttl, ObjectStoreLayerTtl::Unlimited);
    EXPECT_EQ(toText(LayerType(objects)), "ObjectStoreLayerType(ostrelEncryption,unlimited)");
    using namespace InteractiveMapOptions;
    EXPECT_EQ(base::text::enumText(TileType::OSTREL), "ostrel");
    EXPECT_EQ(base::text::enumText(SamplingRatio::MEDHIGH), "medhigh");
    EXPECT_EQ(base::text::enumText(IfExistType::DELETE), "delete");
    EXPECT_EQ(base::text::enumText(VersionedLayerContext::EXTENSION), "extension");
    // This context prints in upper case, whereas the same word in VersionedLayerContext is
    // "super"; the two vocabularies are not interchangeable as text.
    EXPECT_EQ(base::text::enumText(InteractiveMapContext::SUPER), "SUPER");
}

TEST(PartitioningVolumeTest, SchemesAndVolumes) {
    EXPECT_EQ(&Partitioning::Generic, &Partitioning::Generic);
    EXPECT_EQ(PartitioningType(Partitioning::Generic).scheme(), PartitioningScheme::Generic);
    EXPECT_EQ(PartitioningType(Partitioning::NoPartition).scheme(), PartitioningScheme::NoPartitioning);
    // An absent list is refused, but the explicitly empty one further down is accepted, in
    // contrast to index definitions, where empty is refused too.
    EXPECT_EQ(failureOf([] { Partitioning::OstrelTile().build(); }), "tileLevels is a required property.");
    // The second call replaces the first rather than adding to it: merging {12} with {10, 12}
    // would leave an extra 12.
    const auto tiles = Partitioning::OstrelTile().withTileLevels({12}).withTileLevels({10, 12}).build();
    EXPECT_EQ(tiles.tileLevels, (std::vector<std::int32_t>{10, 12}));
    EXPECT_EQ(PartitioningType(tiles).scheme(), PartitioningScheme::OstrelTile);
    EXPECT_EQ(Partitioning::OstrelTile().withTileLevels({}).build().tileLevels, std::vector<std::int32_t>{});
    // Levels are compared as a sequence and are not sorted, so {10, 12} and {12, 10} are different
    // partitionings.
    EXPECT_NE(PartitioningType(tiles), PartitioningType(OstrelTilePartitioning{{12, 10}}));
    EXPECT_EQ(toText(PartitioningType(tiles)), "OstrelTilePartitioning(List(10, 12))");
    EXPECT_EQ(toText(PartitioningType(Partitioning::Generic)), "GenericPartitioning");

    const Volume durable = Volumes::Durable;
    const Volume volatileVolume = VolatileVolume{MaxMemoryPolicy::failOnWrite};
    EXPECT_EQ(durable.volumeType(), VolumeType::Durable);
    EXPECT_EQ(volatileVolume.volumeType(), VolumeType::Volatile);
    EXPECT_EQ(Volume(Volumes::Volatile()).volumeType(), VolumeType::Volatile);
    // As with the layer types, the conversion must hand out the held object itself, hence the
    // comparison of addresses.
    EXPECT_EQ(&volatileVolume.asVolatileVolume(), std::get_if<VolatileVolume>(&volatileVolume.value()));
    // The wording differs from the layer type message: the source name is qualified and ends in
    // "$", while the target stands unqualified. The plain text of the same volume, checked below,
    // has neither.
    EXPECT_EQ(failureOf<TypeCastException>([&] { durable.asVolatileVolume(); }),
              "com.ostrel.platform.data.client.model.DurableVolume$ can not be cast to VolatileVolume");
    EXPECT_EQ(VolatileVolume{}, Volumes::Volatile());
    // A volume with a policy is not equal to one without, so the absent policy is not quietly
    // treated as failOnWrite.
    EXPECT_NE(volatileVolume, Volume(VolatileVolume{}));
    EXPECT_EQ(toText(volatileVolume), "VolatileVolume(Some(failOnWrite))");
    EXPECT_EQ(toText(durable), "DurableVolume");
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
