/*
 * Checks the editor records made for layers: an UpdatableLayer wraps one of six typed editors, and
 * the asVersion-style narrowings give back the typed record inside. Update operations are treated
 * as pure: they return a changed editor, leave the receiver as it was and throw
 * std::invalid_argument when the argument is absent. Most tests are tables whose rows pair an
 * operation with a function that sets the same field by hand, so comparing whole records also
 * exposes changes to other fields. The later tests start from a Layer, pass it through
 * asUpdatableLayer and look at which layer values arrive as present fields and which are left
 * absent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/data/client/model/ModelTestSupport.h"
#include "platform/data/client/model/UpdatableLayer.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::catalogZri;
using testing::failureOf;
using testing::readLayer;

// Prefix of the type names in cast failure messages; a short editor name is appended to it to
// build the expected text.
const std::string kModel = "com.ostrel.platform.data.client.model.";
// Shared by the update tests and the layer conversion test; being const, it and the coverage below
// cannot carry changes from one test into another.
const LayerSchema kSchema{zri::ZRI::fromString("zri:ostrel:artifact:::com.example:schema:1")};
const Coverage kCoverage{{"DE", "FR"}};

// Each editor narrows to itself (the same object) and refuses the five other narrowings naming both records.
TEST(UpdatableLayerTest, NarrowingReturnsTheSameObjectOrFailsNamingBothRecords) {
    // The order here, in names and in narrowings must agree, since one index addresses all three:
    // editors[i] is expected to narrow through narrowings[i] and to be reported as names[i]. An
    // editor added in one place needs the same position in the others.
    const UpdatableLayer editors[] = {UpdatableVersionLayer{},        UpdatableVolatileLayer{},
                                      UpdatableIndexLayer{},          UpdatableStreamLayer{},
                                      UpdatableInteractiveMapLayer{}, UpdatableObjectStoreLayer{}};
    const std::string names[] = {"UpdatableVersionLayer", "UpdatableVolatileLayer",       "UpdatableIndexLayer",
                                 "UpdatableStreamLayer",  "UpdatableInteractiveMapLayer", "UpdatableObjectStoreLayer"};
    // The bounds are written out, so they have to grow with the arrays. Six by six gives 36 pairs:
    // 6 on the diagonal that succeed and 30 that must throw.
    for (std::size_t i = 0; i < 6; ++i) {
        const UpdatableLayer& e = editors[i];
        // The narrowings return different types, so each lambda reduces its result to an untyped
        // address, which lets them share one array and be compared by identity. They capture e by
        // reference and are called within the same pass of the loop.
        const std::function<const void*()> narrowings[] = {
            [&] { return static_cast<const void*>(&e.asVersion()); },
            [&] { return static_cast<const void*>(&e.asVolatile()); },
            [&] { return static_cast<const void*>(&e.asIndex()); },
            [&] { return static_cast<const void*>(&e.asStream()); },
            [&] { return static_cast<const void*>(&e.asInteractiveMap()); },
            [&] { return static_cast<const void*>(&e.asObjectStore()); }};
        for (std::size_t j = 0; j < 6; ++j) {
            if (i == j) {
                // The visit yields the address of the record held inside the variant. A narrowing
                // that returned a reference to a copy would still look equal by value but would
                // fail this address comparison.
                EXPECT_EQ(narrowings[j](), std::visit([](const auto& v) -> const void* { return &v; }, e.value()));
            } else {
                // With i = 4 and j = 1 the text must name UpdatableInteractiveMapLayer as the
                // source and UpdatableVolatileLayer as the target, both with the full prefix.
                EXPECT_EQ(failureOf<TypeCastException>([&] { narrowings[j](); }),
                          "Type " + kModel + names[i] + " can not be cast into " + kModel + names[j]);
            }
        }
    }
    // One message is spelled out in full, so a mistake in the prefix constant or the names table
    // cannot hide behind the concatenation used in the loop.
    EXPECT_EQ(failureOf<TypeCastException>([&] { editors[0].asIndex(); }),
              "Type com.ostrel.platform.data.client.model.UpdatableVersionLayer can not be cast into "
              "com.ostrel.platform.data.client.model.UpdatableIndexLayer");
}

// Editors of different types with the same field values are never equal.
TEST(UpdatableLayerTest, EditorsOfDifferentTypesAreNotEqual) {
    // Both editors get the same name and secureHandles and keep their other fields at the
    // defaults, so the record type is what tells them apart.
    UpdatableVersionLayer version;
    version.name = "n";
    version.secureHandles = true;
    UpdatableVolatileLayer volatileEditor;
    volatileEditor.name = "n";
    volatileEditor.secureHandles = true;
    EXPECT_NE(UpdatableLayer(version), UpdatableLayer(volatileEditor));
    EXPECT_EQ(UpdatableLayer(version), UpdatableLayer(version));
    EXPECT_NE(UpdatableLayer(UpdatableStreamLayer{}.updateName("n")),
              UpdatableLayer(UpdatableObjectStoreLayer{}.updateName("n")));
    // Equal editors must hash alike. Nothing is asserted about the hashes of unequal editors,
    // because collisions are legitimate.
    EXPECT_EQ(UpdatableLayer(version).hash(), UpdatableLayer(version).hash());
    // The text is positional: ttl comes first, then name and the six remaining common fields, with
    // None for an absent one. The ttl shows its text form, 2.years, and not the enumerator's name.
    EXPECT_EQ(toText(UpdatableObjectStoreLayer{}.updateTtl(ObjectStoreLayerTtl::TwoYears).updateName("n")),
              "UpdatableObjectStoreLayer(Some(2.years),Some(n),None,None,None,None,None,None)");
}

// The seven common operations on one editor type: the named field becomes present, the receiver and every other
// field stay as they were, a missing argument is refused with the field's message.
template <class E>
void checkCommonOperations() {
    // The receiver starts with a name and tags, so the name and tags rows replace a present value,
    // while the other rows fill an absent field and must carry these two along.
    E receiver;
    receiver.name = "old";
    receiver.tags = std::set<std::string>{"keep"};
    const E before = receiver;
    struct Case {
        // Taking the receiver as a const reference means an update has to deliver its effect
        // through the returned editor.
        std::function<E(const E&)> update;
        std::function<void(E&)> expect;  // applies the update's effect to a copy of the receiver
        std::function<void(const E&)> missing;
        std::string message;
    };
    // Empty values are deliberate arguments here: an empty summary and an empty tag set count as
    // given and must become present fields, whereas std::nullopt is what counts as missing.
    const Case cases[] = {
        {[](const E& e) { return e.updateName("new"); }, [](E& e) { e.name = "new"; },
         [](const E& e) { e.updateName(std::nullopt); }, "name cannot be null"},
        {[](const E& e) { return e.updateSummary(""); }, [](E& e) { e.summary = ""; },
         [](const E& e) { e.updateSummary(std::nullopt); }, "summary cannot be null"},
        {[](const E& e) { return e.updateDescription("d"); }, [](E& e) { e.description = "d"; },
         [](const E& e) { e.updateDescription(std::nullopt); }, "description cannot be null"},
        {[](const E& e) { return e.updateTags(std::set<std::string>{}); },
         [](E& e) { e.tags = std::set<std::string>{}; }, [](const E& e) { e.updateTags(std::nullopt); },
         "tags cannot be null"},
        {[](const E& e) {
             // The repeated "b" collapses and the order is irrelevant because the argument is a
             // set: b, a, b must equal the expected a, b.
             return e.updateBillingTags(std::set<std::string>{"b", "a", "b"});
         },
         [](E& e) {
             e.billingTags = std::set<std::string>{"a", "b"};
         },
         [](const E& e) { e.updateBillingTags(std::nullopt); }, "billingTags cannot be null"},
        {[](const E& e) { return e.updateCoverage(kCoverage); }, [](E& e) { e.coverage = kCoverage; },
         [](const E& e) { e.updateCoverage(std::nullopt); }, "coverage cannot be null"},
        {[](const E& e) { return e.updateSchema(kSchema); }, [](E& e) { e.schema = kSchema; },
         [](const E& e) { e.updateSchema(std::nullopt); }, "schema cannot be null"},
    };
    for (const Case& c : cases) {
        // Starting from a copy of the receiver makes the comparison cover the whole record. In the
        // name row the expected editor has name "new" and still has tags {"keep"}; an update that
        // dropped the tags would fail.
        E expected = receiver;
        c.expect(expected);
        // The template runs for six editor types, so the label gives the type as well as the row's
        // message; without it a failure would not tell which instantiation broke.
        EXPECT_EQ(c.update(receiver), expected) << shortTypeName<E>() << " " << c.message;
        EXPECT_EQ(failureOf<std::invalid_argument>([&] { c.missing(receiver); }), "requirement failed: " + c.message);
        // Runs after both the accepted and the refused call, so neither may have altered the
        // receiver that the following rows reuse.
        EXPECT_EQ(receiver, before);
    }
    // Applying an operation twice leaves the second value; the caller's set is copied.
    std::set<std::string> tags{"t1", "t2", "t3"};
    const E tagged = receiver.updateTags(tags).updateName("first").updateName("second");
    // Inserted after the update on purpose: if the editor merely referred to the caller's set, t4
    // would show up in the comparison below.
    tags.insert("t4");
    EXPECT_EQ(tagged.tags, (std::set<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(tagged.name, "second");
}

TEST(UpdatableLayerTest, CommonOperationsOfEveryEditor) {
    // Each instantiation also needs the editor to have the common fields and operations under the
    // same names, otherwise this does not compile.
    checkCommonOperations<UpdatableVersionLayer>();
    checkCommonOperations<UpdatableVolatileLayer>();
    checkCommonOperations<UpdatableIndexLayer>();
    checkCommonOperations<UpdatableStreamLayer>();
    checkCommonOperations<UpdatableInteractiveMapLayer>();
    checkCommonOperations<UpdatableObjectStoreLayer>();
}

// A digest goes once from absent to present: any later digest, equal or not, is refused; a missing argument is
// tested first.
template <class E>
void checkDigestOnce() {
    const E none;
    const E withDigest = none.updateDigest(DigestAlgorithm::SHA256);
    EXPECT_EQ(withDigest.digest, DigestAlgorithm::SHA256);
    EXPECT_EQ(none.digest, std::nullopt);
    // SHA256 repeats the stored value and MD5 differs from it. Both get the same refusal, so the
    // rule depends on a digest being present and not on its value.
    for (const DigestAlgorithm& again : {DigestAlgorithm::SHA256, DigestAlgorithm::MD5}) {
        EXPECT_EQ(failureOf<std::invalid_argument>([&] { withDigest.updateDigest(again); }),
                  "requirement failed: digest cannot be changed");
    }
    // Both refusals could apply here, as the editor has a digest and the argument is absent. The
    // expected message fixes the order: the null check comes before the check for an existing
    // digest.
    EXPECT_EQ(failureOf<std::invalid_argument>([&] { withDigest.updateDigest(std::nullopt); }),
              "requirement failed: digest cannot be null");
    EXPECT_EQ(failureOf<std::invalid_argument>([&] { none.updateDigest(std::nullopt); }),
              "requirement failed: digest cannot be null");
    EXPECT_EQ(withDigest.digest, DigestAlgorithm::SHA256);
}

TEST(UpdatableLayerTest, DigestCanBeGivenOnlyOnce) {
    checkDigestOnce<UpdatableVersionLayer>();
    checkDigestOnce<UpdatableVolatileLayer>();
    checkDigestOnce<UpdatableIndexLayer>();
    // A layer that already has a digest gives an editor that refuses even the same one.
    Layer layer = readLayer("v");
    // The digest is put on the layer before conversion, so updateDigest has not been called on
    // this editor before. The refusal must therefore come from the value carried over by
    // asUpdatableLayer.
    layer.digest = DigestAlgorithm::MD5;
    EXPECT_EQ(failureOf<std::invalid_argument>(
                  [&] { asUpdatableLayer(layer).asVersion().updateDigest(DigestAlgorithm::MD5); }),
              "requirement failed: digest cannot be changed");
}

// Each particular operation of each editor: its effect on a copy of the receiver, and its missing-argument message.
TEST(UpdatableLayerTest, ParticularOperationsOfEachEditor) {
    // Rows refer to these by position, 0 to 5. Several have particular fields preset so that an
    // update can be seen to keep them: the index editor has a ttl and a digest, the stream editor
    // both throughputs, and the map editor a versionsToKeep of 3, obtained by converting a layer.
    const UpdatableLayer receivers[] = {
        UpdatableVersionLayer{}.updateName("v"),
        UpdatableVolatileLayer{}.updateName("v"),
        UpdatableIndexLayer{}.updateTtl(Ttl::SevenDays).updateDigest(DigestAlgorithm::MD5),
        UpdatableStreamLayer{}.updateDataInThroughputKbps(10).updateDataOutThroughputKbps(20),
        asUpdatableLayer(readLayer("m", InteractiveMapLayerType{InteractiveMapProperties{{}, 3}})).asInteractiveMap(),
        UpdatableObjectStoreLayer{}.updateName("o"),
    };
    struct Case {
        // Position in receivers. It must match the narrowing used by the row's functions; with a
        // wrong index the narrowing throws TypeCastException instead of testing the update.
        std::size_t editor;
        // Working on the UpdatableLayer wrapper gives rows for different editor types one
        // signature; the functions narrow on entry and wrap the result again.
        std::function<UpdatableLayer(const UpdatableLayer&)> update;
        std::function<UpdatableLayer(const UpdatableLayer&)> expected;
        std::function<void(const UpdatableLayer&)> missing;
        std::string message;
    };
    using Names = std::vector<std::string>;
    const Case cases[] = {
        {0, [](auto& e) { return e.asVersion().updateSecureHandles(true); },
         [](auto& e) {
             // Plain auto drops the reference and constness of the narrowed result, so x is a
             // separate copy. The expected functions rely on this: they assign to x while the
             // receiver stays unchanged.
             auto x = e.asVersion();
             x.secureHandles = true;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asVersion().updateSecureHandles(std::nullopt); }, "secureHandles cannot be null"},
        {0, [](auto& e) { return e.asVersion().updateSubsetRestrictions(false); },
         [](auto& e) {
             auto x = e.asVersion();
             // The field is absent in the receiver, so false must end up as a present value and
             // not be mistaken for "not given".
             x.subsetRestrictions = false;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asVersion().updateSubsetRestrictions(std::nullopt); }, "subsetRestrictions cannot be null"},
        {1, [](auto& e) { return e.asVolatile().updateSecureHandles(false); },
         [](auto& e) {
             auto x = e.asVolatile();
             x.secureHandles = false;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asVolatile().updateSecureHandles(std::nullopt); }, "secureHandles cannot be null"},
        {1, [](auto& e) { return e.asVolatile().updateSubsetRestrictions(true); },
         [](auto& e) {
             auto x = e.asVolatile();
             x.subsetRestrictions = true;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asVolatile().updateSubsetRestrictions(std::nullopt); }, "subsetRestrictions cannot be null"},
        {2, [](auto& e) { return e.asIndex().updateTtl(Ttl::OneMonth); },
         [](auto& e) {
             auto x = e.asIndex();
             // Replaces SevenDays; the MD5 digest preset on this receiver has to remain in the
             // result.
             x.ttl = Ttl::OneMonth;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asIndex().updateTtl(std::nullopt); }, "ttl cannot be null"},
        {3, [](auto& e) { return e.asStream().updateDataInThroughputKbps(100.5); },
         [](auto& e) {
             auto x = e.asStream();
             // The inbound value goes from 10 to 100.5 while the outbound one must stay 20, which
             // would reveal the two fields being swapped.
             x.dataInThroughputKbps = 100.5;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asStream().updateDataInThroughputKbps(std::nullopt); }, "dataInThroughputKbps cannot be null"},
        {3, [](auto& e) { return e.asStream().updateDataOutThroughputKbps(-3); },
         [](auto& e) {
             auto x = e.asStream();
             // A negative throughput is stored as given. The update does no range check, unlike
             // the conversion from a layer, where -1.0 ends as an absent field.
             x.dataOutThroughputKbps = -3;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asStream().updateDataOutThroughputKbps(std::nullopt); },
         "dataOutThroughputKbps cannot be null"},
        {3, [](auto& e) { return e.asStream().updateTtl(0); },
         [](auto& e) {
             auto x = e.asStream();
             // Zero and, in the next row, -1 are both kept as present values, so neither acts as a
             // marker for an absent ttl.
             x.ttl = 0;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asStream().updateTtl(std::nullopt); }, "ttl cannot be null"},
        {3, [](auto& e) { return e.asStream().updateTtl(-1); },
         [](auto& e) {
             auto x = e.asStream();
             x.ttl = -1;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asStream().updateTtl(std::nullopt); }, "ttl cannot be null"},
        {3, [](auto& e) { return e.asStream().updateContentType(""); },
         [](auto& e) {
             auto x = e.asStream();
             // An explicit empty content type is kept by the update, although converting a layer
             // with an empty content type leaves the field absent.
             x.contentType = "";
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asStream().updateContentType(std::nullopt); }, "contentType cannot be null"},
        {3, [](auto& e) { return e.asStream().updateContentEncoding(ContentEncoding::gzip); },
         [](auto& e) {
             auto x = e.asStream();
             x.contentEncoding = ContentEncoding::gzip;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asStream().updateContentEncoding(std::nullopt); }, "contentEncoding cannot be null"},
        {4,
         [](auto& e) {
             // Unlike the tag sets, this is a list: order and the repeated "a" must survive,
             // giving a, b, a.
             return e.asInteractiveMap().updateSearchableProperties(Names{"a", "b", "a"});
         },
         [](auto& e) {
             auto x = e.asInteractiveMap();
             x.searchableProperties = Names{"a", "b", "a"};
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asInteractiveMap().updateSearchableProperties(std::nullopt); },
         "searchableProperties cannot be null"},
        {5, [](auto& e) { return e.asObjectStore().updateTtl(ObjectStoreLayerTtl::TwoYears); },
         [](auto& e) {
             auto x = e.asObjectStore();
             x.ttl = ObjectStoreLayerTtl::TwoYears;
             return UpdatableLayer(x);
         },
         [](auto& e) { e.asObjectStore().updateTtl(std::nullopt); }, "ttl cannot be null"},
    };
    for (const Case& c : cases) {
        const UpdatableLayer& receiver = receivers[c.editor];
        // A real copy, because receiver is a reference into the array and comparing it with itself
        // would prove nothing. Rows with the same index share that receiver, so a change would
        // also leak into later rows.
        const UpdatableLayer before = receiver;
        EXPECT_EQ(c.update(receiver), c.expected(receiver)) << c.message;
        EXPECT_EQ(failureOf<std::invalid_argument>([&] { c.missing(receiver); }), "requirement failed: " + c.message);
        EXPECT_EQ(receiver, before) << c.message;
    }
    // An empty list of searchable properties is present and differs from an absent one; versionsToKeep survives
    // every update.
    const auto& map = receivers[4].asInteractiveMap();
    // The two updates after the empty list check that later copies do not turn an empty list back
    // into an absent one.
    const auto emptied = map.updateSearchableProperties(Names{}).updateName("x").updateSchema(kSchema);
    EXPECT_EQ(emptied.searchableProperties, Names{});
    EXPECT_NE(emptied.searchableProperties, std::nullopt);
    // The 3 originates in the InteractiveMapProperties of the layer converted for receivers[4].
    EXPECT_EQ(emptied.versionsToKeep, 3);
}

// The editor each layer type gives, field by field.
TEST(UpdatableLayerTest, AsUpdatableLayerFillsTheEditorOfTheLayersType) {
    const IndexDefinition flag("flag", IndexType::Bool);
    auto common = [](auto editor) {
        // These five values mirror what readLayer produces for the id "x", with the name derived
        // from the id. A change to that helper's defaults has to be repeated here.
        editor.name = "Name x";
        editor.summary = "Summary";
        editor.description = "Description";
        editor.tags = std::set<std::string>{"t1"};
        editor.billingTags = std::set<std::string>{"b1"};
        return editor;
    };
    UpdatableVersionLayer version = common(UpdatableVersionLayer{});
    version.secureHandles = true;
    UpdatableVolatileLayer volatileEditor = common(UpdatableVolatileLayer{});
    volatileEditor.subsetRestrictions = false;
    UpdatableIndexLayer index = common(UpdatableIndexLayer{});
    // The index layer type in the table is built without a ttl, so SevenDays is the default it
    // must report, and the editor receives it as a present field.
    index.ttl = Ttl::SevenDays;
    UpdatableStreamLayer stream = common(UpdatableStreamLayer{});
    stream.dataInThroughputKbps = 10.0;
    // Zero is a genuine throughput and must arrive as present; it comes from the second argument
    // of StreamProperties(10, 0, 4).
    stream.dataOutThroughputKbps = 0.0;
    stream.ttl = 600000;
    stream.contentType = "application/x-protobuf";
    UpdatableStreamLayer bareStream = common(UpdatableStreamLayer{});
    // The content type belongs to the layer and not to its stream type, so it is present even when
    // ttl and throughputs are absent.
    bareStream.contentType = "application/x-protobuf";
    UpdatableInteractiveMapLayer map = common(UpdatableInteractiveMapLayer{});
    // An empty list in the layer stays present, while bareMap below expects the absent field that
    // a default InteractiveMapLayerType gives.
    map.searchableProperties = std::vector<std::string>{};
    UpdatableInteractiveMapLayer bareMap = common(UpdatableInteractiveMapLayer{});
    UpdatableObjectStoreLayer objectStore = common(UpdatableObjectStoreLayer{});
    objectStore.ttl = ObjectStoreLayerTtl::Unlimited;
    struct Case {
        LayerType type;
        UpdatableLayer expected;
    };
    const Case cases[] = {
        {VersionedLayerType{true, std::nullopt, VersionedLayerProperties{}}, version},
        {VolatileLayerType{60000, VolatileProperties{DataRedundancy::SingleInstance, 10}, std::nullopt, false},
         volatileEditor},
        {IndexLayerType({flag}), index},
        {StreamLayerType{600000, StreamProperties(10, 0, 4)}, stream},
        {StreamLayerType{}, bareStream},
        {InteractiveMapLayerType{InteractiveMapProperties{std::vector<std::string>{}, std::nullopt}}, map},
        {InteractiveMapLayerType{}, bareMap},
        {ObjectStoreLayerType{EncryptionType::cloudEncryption, ObjectStoreLayerTtl::Unlimited}, objectStore},
    };
    for (const Case& c : cases) {
        const Layer layer = readLayer("x", c.type);
        EXPECT_EQ(asUpdatableLayer(layer), c.expected) << c.type.toString();
        // Converting the same layer twice must give equal editors, so a conversion may not depend
        // on earlier ones.
        EXPECT_EQ(asUpdatableLayer(layer), asUpdatableLayer(layer));
        // Neither the id nor the crc of the layer reaches the editor.
        const std::string text = asUpdatableLayer(layer).toString();
        EXPECT_EQ(text.find("CRC-32C"), std::string::npos) << text;
        // An id printed as the first field would read "(x,". The name cannot trigger a false
        // match, since it appears as "Name x".
        EXPECT_EQ(text.find("(x,"), std::string::npos) << text;
    }

    // Empty tags stay present; coverage, schema and the digest are taken as the layer has them.
    Layer layer = readLayer("x");
    layer.tags = {};
    layer.billingTags = {};
    layer.coverage = kCoverage;
    layer.schema = kSchema;
    layer.digest = DigestAlgorithm::SHA256;
    const UpdatableLayer editor = asUpdatableLayer(layer);
    // Tags, billing tags and coverage are read through the wrapper itself, while schema and digest
    // are read after narrowing to the version editor.
    EXPECT_EQ(editor.tags(), std::set<std::string>{});
    EXPECT_EQ(editor.billingTags(), std::set<std::string>{});
    EXPECT_EQ(editor.coverage(), kCoverage);
    EXPECT_EQ(editor.asVersion().schema, kSchema);
    EXPECT_EQ(editor.asVersion().digest, DigestAlgorithm::SHA256);
    const UpdatableLayer bare = asUpdatableLayer(readLayer("x"));
    EXPECT_EQ(bare.coverage(), std::nullopt);
    EXPECT_EQ(bare.asVersion().schema, std::nullopt);
    EXPECT_EQ(bare.asVersion().updateCoverage(kCoverage).coverage, kCoverage);
    // An editor without a digest field never takes the layer's digest.
    layer.layerType = StreamLayerType{};
    // The layer still has the SHA256 digest set above, and only its type was switched to stream,
    // so the digest's text would appear here if the conversion carried it over.
    EXPECT_EQ(toText(asUpdatableLayer(layer)).find("SHA-256"), std::string::npos);
}

// A stream layer configured by parallelization only carries the -1.0 placeholders, and one without a content type
// carries "unsupported": neither becomes a present field of the editor.
TEST(UpdatableLayerTest, StreamEditorTakesNoPlaceholders) {
    struct Case {
        StreamProperties properties;
        std::string contentType;
        std::optional<double> in;
        std::optional<double> out;
        std::optional<std::string> editorContentType;
    };
    // NaN compares unequal even to itself and false in ordered comparisons, so a plain test
    // against -1.0 would let it through. The expected result is an absent field.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The two throughputs are judged separately: (-1.0, 5.0) gives an absent inbound and a present
    // 5.0 outbound. The content type marker is matched by exact case, so "UNSUPPORTED" is kept as
    // an ordinary text, while an empty text becomes absent.
    const Case cases[] = {
        {StreamProperties::Builder().withParallelization(2).build(), "unsupported", std::nullopt, std::nullopt,
         std::nullopt},
        {StreamProperties(-1.0, 5.0, 2), "", std::nullopt, 5.0, std::nullopt},
        {StreamProperties(nan, 0.0, 2), "text/plain", std::nullopt, 0.0, "text/plain"},
        {StreamProperties(1.5, 2.5), "UNSUPPORTED", 1.5, 2.5, "UNSUPPORTED"},
    };
    for (const Case& c : cases) {
        Layer layer = readLayer("s", StreamLayerType{std::nullopt, c.properties});
        layer.contentType = c.contentType;
        const UpdatableStreamLayer editor = asUpdatableLayer(layer).asStream();
        EXPECT_EQ(editor.dataInThroughputKbps, c.in) << c.contentType;
        EXPECT_EQ(editor.dataOutThroughputKbps, c.out) << c.contentType;
        EXPECT_EQ(editor.contentType, c.editorContentType);
        // An unrelated update keeps them absent.
        EXPECT_EQ(editor.updateDescription("new").dataInThroughputKbps, c.in);
    }
}

// A TTL text the client does not know is copied into the editor as it is and survives unrelated updates.
TEST(UpdatableLayerTest, UnknownTtlTextsAreKept) {
    const Layer index =
        readLayer("i", IndexLayerType({IndexDefinition("flag", IndexType::Bool)}, Ttl::unknown("9.days")));
    const UpdatableIndexLayer indexEditor = asUpdatableLayer(index).asIndex().updateDescription("new").updateName("n");
    // ASSERT ends the test here if the ttl is absent, because the lines below dereference the
    // optional.
    ASSERT_TRUE(indexEditor.ttl);
    EXPECT_TRUE(indexEditor.ttl->isUnknown());
    EXPECT_EQ(indexEditor.ttl->text(), "9.days");
    // An unknown text does not lock the field: a known value replaces it as usual.
    EXPECT_EQ(indexEditor.updateTtl(Ttl::OneMonth).ttl, Ttl::OneMonth);

    const Layer objectStore = readLayer(
        "o", ObjectStoreLayerType{EncryptionType::ostrelEncryption, ObjectStoreLayerTtl::unknown("10.years")});
    const UpdatableObjectStoreLayer objectEditor =
        asUpdatableLayer(objectStore).asObjectStore().updateTags(std::set<std::string>{"x"});
    ASSERT_TRUE(objectEditor.ttl);
    EXPECT_EQ(objectEditor.ttl->text(), "10.years");
    // The unknown text must not be turned into a known constant such as Unlimited during
    // conversion or the tags update.
    EXPECT_NE(objectEditor.ttl, ObjectStoreLayerTtl::Unlimited);
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
