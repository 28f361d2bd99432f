/*
 * Checks the JSON form of the layer model types: partitioning, enumerations, text-valued settings,
 * index definitions and the records that hold them. Two templates carry most of the work.
 * expectRoundTrips writes a value, reads it back and tries further spellings that must give the
 * same value, and expectRefusals compares the exact failure message of a bad input. What differs
 * between the types is how strict they are: some ignore letter case, some keep unknown texts, and
 * some refuse them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "JsonTestSupport.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/model/IndexValue.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/LayerSettings.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partitioning.h"
#include "platform/data/client/model/Volume.h"

namespace ostrel::platform::data::client::model {
namespace {

using testing::failureOf;

const DataClientJsonFormats& formats = DataClientJsonFormats::JsonFormats;

// One value, its written text, and the texts that read back to it.
template <class T>
struct RoundTrip {
    // T needs an equality operator, since values that were read are compared with this one.
    T value;
    std::string written;
    // These spellings are read but never expected in output, so they may differ in letter case,
    // key order or extra keys. The empty default lets a case leave them out.
    std::vector<std::string> alsoRead = {};
};

// T is named at each call, as it cannot be deduced from the braced lists. The checks use EXPECT,
// so one bad case does not hide the ones after it.
template <class T>
void expectRoundTrips(const std::vector<RoundTrip<T>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(formats.write(c.value), c.written);
        EXPECT_EQ(formats.read<T>(c.written), c.value);
        for (const auto& text : c.alsoRead) {
            // This trace is added to the one for the written form, so a failure shows both the
            // canonical text and the spelling that broke.
            SCOPED_TRACE(text);
            EXPECT_EQ(formats.read<T>(text), c.value);
        }
    }
}

// Input and the exact failure message its reading gives.
struct Refusal {
    std::string text;
    std::string message;
};

// An input that is wrongly accepted fails here as well, because failureOf then returns "no
// failure", which matches none of the expected messages.
template <class T>
void expectRefusals(const std::vector<Refusal>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failureOf([&] { formats.read<T>(c.text); }), c.message);
    }
}

// The scheme is matched exactly, so "Generic" is refused although "generic" is taken. Tile levels
// keep their order and duplicates, as in [12,1,12]; absent or null levels read as an empty list,
// and levels next to the generic scheme are ignored.
TEST(ModelJsonFormatsTest, Partitioning) {
    expectRoundTrips<PartitioningType>({
        {Partitioning::Generic, R"({"scheme":"generic"})", {R"({"scheme":"generic","tileLevels":[1]})"}},
        {OstrelTilePartitioning{{12, 1, 12}},
         R"({"scheme":"ostreltile","tileLevels":[12,1,12]})",
         {R"({"tileLevels":[12,1,12],"scheme":"ostreltile","x":0})"}},
        {OstrelTilePartitioning{},
         R"({"scheme":"ostreltile","tileLevels":[]})",
         {R"({"scheme":"ostreltile"})", R"({"scheme":"ostreltile","tileLevels":null})"}},
    });
    // No partitioning is written as nothing (null here; a wire record leaves the key out) and read from any value
    // without a scheme text.
    EXPECT_EQ(formats.write(PartitioningType(Partitioning::NoPartition)), "null");
    // A scheme that is absent, null or a number counts as no partitioning, and so does a value
    // that is no object at all. Only a scheme that is a text but unknown is refused, as the table
    // below shows.
    for (const std::string text : {"{}", "5", R"("generic")", R"({"scheme":null})", R"({"scheme":1})", "[]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formats.read<PartitioningType>(text), PartitioningType(Partitioning::NoPartition));
    }
    // Levels are 32-bit integers: 3000000000 lies above 2147483647 and is refused rather than cut
    // down. The message gives the position of the bad level, counted from zero.
    expectRefusals<PartitioningType>({
        {R"({"scheme":"Generic"})", "Unsupported Partition scheme type Generic"},
        {R"({"scheme":"heretile"})", "Unsupported Partition scheme type heretile"},
        {R"({"scheme":"ostreltile","tileLevels":[1,"x"]})",
         R"(Field "tileLevels[1]": expected an integer, found a text)"},
        {R"({"scheme":"ostreltile","tileLevels":[3000000000]})",
         R"(Field "tileLevels[0]": number 3000000000 is out of the range [-2147483648, 2147483647])"},
        {R"({"scheme":"ostreltile","tileLevels":{}})", R"(Field "tileLevels": expected an array, found an object)"},
    });
}

// Three rules for letter case meet here. Encodings, volume types and layer type names are written
// in lower case and read in any case, memory policies are written as declared but read in any
// case, and encryption types must match exactly in both directions.
TEST(ModelJsonFormatsTest, EnumerationsByName) {
    expectRoundTrips<ContentEncoding>({{ContentEncoding::gzip, R"("gzip")", {R"("GZip")"}}});
    expectRoundTrips<VolumeType>({
        {VolumeType::Durable, R"("durable")", {R"("DURABLE")"}},
        {VolumeType::Volatile, R"("volatile")"},
    });
    expectRoundTrips<LayerTypeName>({
        {LayerTypeName::ObjectStore, R"("objectstore")", {R"("ObjectStore")"}},
        {LayerTypeName::InteractiveMap, R"("interactivemap")"},
        {LayerTypeName::Versioned, R"("versioned")"},
    });
    // The capitals inside these names must survive writing, so the lower-case form used for the
    // volume types would be wrong here.
    expectRoundTrips<MaxMemoryPolicy>({
        {MaxMemoryPolicy::replaceLessRecentlyUsedKey,
         R"("replaceLessRecentlyUsedKey")",
         {R"("REPLACELESSRECENTLYUSEDKEY")"}},
        {MaxMemoryPolicy::failOnWrite, R"("failOnWrite")", {R"("failonwrite")"}},
    });
    expectRoundTrips<EncryptionType>({
        {EncryptionType::cloudEncryption, R"("cloudEncryption")"},
        {EncryptionType::ostrelEncryption, R"("ostrelEncryption")"},
    });
    // The refusals of these enumerations carry a full type name, put together from this prefix and
    // the last part of the name.
    const std::string model = "com.ostrel.platform.data.client.model.";
    expectRefusals<ContentEncoding>({{R"("zip")", "invalid value zip for " + model + "ContentEncoding"}});
    // The input is the JSON number 1, not a text; a value of another kind gets the same message,
    // with its JSON text in place of the name.
    expectRefusals<VolumeType>({{"1", "invalid value 1 for " + model + "VolumeType"}});
    expectRefusals<LayerTypeName>({{R"("blob")", "invalid value blob for " + model + "LayerTypeName"}});
    expectRefusals<MaxMemoryPolicy>({
        {R"("lru")", "invalid value lru for " + model + "MaxMemoryPolicy"},
        {"[true]", "invalid value [true] for " + model + "MaxMemoryPolicy"},
    });
    // These refusals have other words than those above: an unknown name lists the allowed ones,
    // and a value that is no text is reported by its kind.
    expectRefusals<EncryptionType>({
        {R"("CloudEncryption")",
         R"(unknown value "CloudEncryption"; allowed values: ostrelEncryption, cloudEncryption)"},
        {"7", "expected a text, found a number"},
    });
}

// These types are written as texts that differ from their C++ names, such as "single-instance" for
// SingleInstance. Redundancy is a closed set and refuses unknown texts, while digests, checksums
// and periods keep them.
TEST(ModelJsonFormatsTest, TextsOfSettings) {
    expectRoundTrips<DataRedundancy>({
        {DataRedundancy::SingleInstance, R"("single-instance")", {R"("Single-Instance")"}},
        {DataRedundancy::MultiInstance, R"("multi-instance")"},
    });
    // An algorithm outside the named constants is carried through as its own text, so "whirlpool"
    // is no failure.
    expectRoundTrips<DigestAlgorithm>({
        {DigestAlgorithm::SHA256, R"("SHA-256")"},
        {DigestAlgorithm{"whirlpool"}, R"("whirlpool")"},
    });
    // "crc32" stays as it is and is neither refused nor turned into the CRC-32C constant.
    expectRoundTrips<CrcAlgorithm>({{CrcAlgorithm::CRC32C, R"("CRC-32C")"}, {CrcAlgorithm{"crc32"}, R"("crc32")"}});
    // A period the client does not know is written back exactly as it was read.
    expectRoundTrips<Ttl>({
        {Ttl::SevenDays, R"("7.days")", {R"("7.DAYS")"}},
        {Ttl::OneAndHalfYears, R"("1.5.years")"},
        {Ttl::unknown("9.Days"), R"("9.Days")"},
    });
    // The same rule holds for this type: "3.Years" is recognized in any case and written back as
    // "3.years", while "forever" is kept as an unknown text.
    expectRoundTrips<ObjectStoreLayerTtl>({
        {ObjectStoreLayerTtl::ThreeYears, R"("3.years")", {R"("3.Years")"}},
        {ObjectStoreLayerTtl::unknown("forever"), R"("forever")"},
    });
    expectRefusals<DataRedundancy>({
        {R"("triple")", "Unsupported data redundancy option triple"},
        {"5", "expected a text, found a number"},
    });
    // The message was checked above; this line pins the exception type, which callers may catch.
    EXPECT_THROW(formats.read<DataRedundancy>(R"("triple")"), NoSuchElementException);
    expectRefusals<DigestAlgorithm>({{"{}", "expected a text, found an object"}});
    // Unknown periods are accepted only as texts; a value of another JSON kind is still refused.
    expectRefusals<Ttl>({{"true", "expected a text, found a boolean"}});
}

// The constructor takes name, type, duration and zoom level, and the last two are left out of the
// text when absent. An unknown type such as "geohash" reads as Unsupported and is written as
// "unsupported", so the original word does not survive a round trip.
TEST(ModelJsonFormatsTest, IndexDefinitions) {
    expectRoundTrips<IndexDefinition>({
        {IndexDefinition("when", IndexType::TimeWindow, 3600000),
         R"({"name":"when","type":"timewindow","duration":3600000})",
         {R"({"duration":3600000,"type":"TimeWindow","name":"when"})"}},
        {IndexDefinition("where", IndexType::OstrelTile, std::nullopt, 12),
         R"({"name":"where","type":"ostreltile","zoomLevel":12})"},
        {IndexDefinition("flag", IndexType::Bool),
         R"({"name":"flag","type":"bool"})",
         // Durations and zoom levels that are no JSON integers are not taken.
         {R"({"name":"flag","type":"bool","duration":"5","zoomLevel":1.5})"}},
        {IndexDefinition("all", IndexType::Int, 1, 2), R"({"name":"all","type":"int","duration":1,"zoomLevel":2})"},
        {IndexDefinition("odd", IndexType::Unsupported),
         R"({"name":"odd","type":"unsupported"})",
         {R"({"name":"odd","type":"geohash"})"}},
    });
    // A time window needs a duration and a tile index needs a zoom level; one does not stand in
    // for the other, as the OSTRELTILE case with only a duration shows. Name and type failures
    // quote the JSON found, or null for a missing key. A zoom level that is an integer but too
    // large is refused, unlike 1.5 above, which is ignored.
    expectRefusals<IndexDefinition>({
        {R"({"name":5,"type":"int"})", "Unsupported IndexDefinition for name field 5"},
        {R"({"type":"int"})", "Unsupported IndexDefinition for name field null"},
        {R"({"name":"a","type":{"b":[1]}})", R"(Unsupported IndexDefinition for type field {"b":[1]})"},
        {R"({"name":"a"})", "Unsupported IndexDefinition for type field null"},
        {R"({"name":"a","type":"timewindow"})", "requirement failed: duration not defined"},
        {R"({"name":"a","type":"OSTRELTILE","duration":5})", "requirement failed: zoomLevel not defined"},
        {R"({"name":"a","type":"ostreltile","zoomLevel":3000000000})",
         R"(Field "zoomLevel": number 3000000000 is out of the range [-2147483648, 2147483647])"},
        {R"("a")", "expected an object, found a text"},
    });
}

// Writing gives the bare value without its type, so 5 could be an integer, a tile or a time
// window. That is why reading one on its own is refused.
TEST(ModelJsonFormatsTest, IndexValuesAreWrittenButNotRead) {
    // The empty and the unsupported value are both written as null, so the text does not tell them
    // apart, nor does it show the index type that the empty value holds.
    const struct {
        IndexValue value;
        std::string written;
    } cases[] = {
        {IntIndexValue{-5}, "-5"},
        {BooleanIndexValue{true}, "true"},
        {StringIndexValue{"a\"b"}, R"("a\"b")"},
        {OstrelTileIndexValue{23618}, "23618"},
        {TimeWindowIndexValue{1600000000000}, "1600000000000"},
        {EmptyIndexValue{IndexType::Int}, "null"},
        {UnsupportedIndexValue{}, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats.write(c.value), c.written);
    }
    expectRefusals<IndexValue>({{"5",
                                 "Not enough information to deserialize the IndexValue from JSON value. "
                                 "Deserialization is implemented in upper object that contains the meta information "
                                 "about index value types."}});
}

// The formats checked one by one above must also be picked up when their types are members of a
// record or elements of a sequence.
TEST(ModelJsonFormatsTest, FormatsApplyInsideRecords) {
    // The unknown period "9.years" keeps its text inside the record as well.
    expectRoundTrips<ObjectStoreLayerType>({
        {ObjectStoreLayerType{EncryptionType::cloudEncryption, ObjectStoreLayerTtl::unknown("9.years")},
         R"({"encryptionType":"cloudEncryption","ttl":"9.years"})"},
    });
    expectRoundTrips<VolatileProperties>({
        {VolatileProperties{DataRedundancy::SingleInstance, 10},
         R"({"dataRedundancy":"single-instance","storageCapacityMb":10})",
         {R"({"storageCapacityMb":10,"dataRedundancy":"SINGLE-instance"})"}},
    });
    // Without a policy the key is left out instead of being written as null, and the empty object
    // reads back as no policy.
    expectRoundTrips<VolatileVolume>({
        {VolatileVolume{MaxMemoryPolicy::failOnWrite}, R"({"maxMemoryPolicy":"failOnWrite"})"},
        {VolatileVolume{}, "{}"},
    });
    // Only the writing is checked here, with a sequence of definitions and an unknown period in
    // one record.
    EXPECT_EQ(formats.write(IndexLayerType({IndexDefinition("n", IndexType::String)}, Ttl::unknown("8.days"))),
              R"({"indexDefinitions":[{"name":"n","type":"string"}],"ttl":"8.days"})");
    // A format's own failure keeps its words; a mapping failure names the field.
    expectRefusals<VolatileProperties>({
        {R"({"dataRedundancy":"none","storageCapacityMb":1})", "Unsupported data redundancy option none"},
        {R"({"dataRedundancy":1,"storageCapacityMb":1})", R"(Field "dataRedundancy": expected a text, found a number)"},
    });
    // The index counts from zero, so [1] is the second definition, whose name is the boolean
    // false. Here the position is put in front of the definition's own message.
    expectRefusals<std::vector<IndexDefinition>>(
        {{R"([{"name":"a","type":"int"},{"name":false,"type":"int"}])",
          R"(Field "[1]": Unsupported IndexDefinition for name field false)"}});
}

// A record holding a partitioning, as the layer records do.
struct PartitionedLayer {
    std::string id;
    // NoPartition is an ordinary value of this member, not an empty optional, so leaving out its
    // key has to come from its format.
    PartitioningType partitioning;
    bool operator==(const PartitionedLayer&) const = default;
};
BOOST_DESCRIBE_STRUCT(PartitionedLayer, (), (id, partitioning))

TEST(ModelJsonFormatsTest, NoPartitioningIsAnAbsentKey) {
    // An absent key and an explicit null both read as no partitioning, but only the absent key is
    // ever written. On its own the same value is written as null, since there is no key to leave
    // out.
    expectRoundTrips<PartitionedLayer>({
        {{"a", Partitioning::NoPartition}, R"({"id":"a"})", {R"({"id":"a","partitioning":null})"}},
        {{"b", Partitioning::Generic}, R"({"id":"b","partitioning":{"scheme":"generic"}})"},
    });
    // The record writer and reader that skip the tree agree.
    const PartitionedLayer none{"a", Partitioning::NoPartition};
    EXPECT_EQ(base::json::writeRecord(none, false), R"({"id":"a"})");
    EXPECT_EQ(base::json::readRecord<PartitionedLayer>(R"({"id":"a"})"), none);
    // Written here without the second argument used above; the reader has to accept that output
    // too.
    EXPECT_EQ(base::json::readRecord<PartitionedLayer>(base::json::writeRecord(none)), none);
}

}  // namespace
}  // namespace ostrel::platform::data::client::model
