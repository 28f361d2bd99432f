/*
 * Tests the conversion between JSON text and protobuf wire bytes, with a schema taken from a
 * bundle. ProtobufBlobConverter converts for one descriptor holder, and kInput and kDecoded pin
 * its text layout. ProtobufPartitionConverter applies this to whole partitions and obtains the
 * holder from a bundle file or, for a catalog, through two callbacks that name a layer's schema
 * and download its bundle. The last tests remove the file or count the downloads to show when a
 * bundle is fetched again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/client/converters/protobuf/BundleFixtures.h"
#include "platform/data/client/converters/protobuf/ProtobufPartitionConverter.h"

namespace {

using namespace ostrel::platform::data::client;
using converters::ProtobufBlobConverter;
using converters::ProtobufPartitionConverter;
using converters::protobuf::PartitionDescriptorHolder;
namespace bundles = qev::test::bundles;

// Only std::invalid_argument is turned into text; an exception of another type escapes and fails
// the test, so the comparisons also check the type. A run that throws nothing gives "(no
// failure)", which matches none of the expected texts.
std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no failure)";
}

ProtobufBlobConverter sampleConverter() {
    return ProtobufBlobConverter(PartitionDescriptorHolder::apply(bundles::sampleBundle()));
}

// Members missing here although kDecoded prints them, namely tag, at, extra and number, have
// presence: unset, they have no value to print. The 64-bit big is a quoted string, as in
// protobuf's JSON mapping, and the empty map takes two lines while empty lists print as [].
const std::string kDefaults = R"({
  "name": "",
  "big": "0",
  "small": 0,
  "values": [],
  "color": "COLOR_UNSET",
  "raw": "",
  "tags": [],
  "counts": {
  },
  "flag": false,
  "ratio": 0,
  "snakeCaseName": "",
  "otherName": "",
  "words": []
})";

TEST(ProtobufPartitionConverterTest, ZeroBytesAreTheMainMessageWithEveryDefaultPrinted) {
    EXPECT_EQ(sampleConverter().decode({}), kDefaults);
}

// big is -(2^53 + 1), which a double cannot hold exactly, so it must not pass through one. The
// text also strays from the output layout: ratio stands before flag, snake_case_name is the proto
// field name, t1 gives no weight, and unknownMember is no field of the message.
const std::string kInput = R"({
 "name": "a<b>&c='d' \"q\"\n 漢字",
 "big": "-9007199254740993",
 "small": 7,
 "values": [1, 2, 3],
 "color": "GREEN",
 "raw": "AAEC",
 "tag": {"key": "k", "weight": 2},
 "tags": [{"key": "t1"}, {"key": "t2", "weight": 5}],
 "counts": {"z": 1},
 "at": "2024-01-02T03:04:05Z",
 "extra": {"@type": "type.googleapis.com/qev.fixture.sample.Tag", "key": "inside", "weight": 9},
 "number": 42,
 "ratio": 0.5,
 "flag": true,
 "snake_case_name": "snake",
 "otherName": "renamed",
 "words": ["x", "y"],
 "unknownMember": {"deep": [1, 2]}
})";

const std::string kDecoded = R"({
  "name": "a\u003cb\u003e\u0026c\u003d\u0027d\u0027 \"q\"\n 漢字",
  "big": "-9007199254740993",
  "small": 7,
  "values": [1, 2, 3],
  "color": "GREEN",
  "raw": "AAEC",
  "tag": {
    "key": "k",
    "weight": 2
  },
  "tags": [{
    "key": "t1",
    "weight": 0
  }, {
    "key": "t2",
    "weight": 5
  }],
  "counts": {
    "z": 1
  },
  "at": "2024-01-02T03:04:05Z",
  "extra": {
    "@type": "type.googleapis.com/qev.fixture.sample.Tag",
    "key": "inside",
    "weight": 9
  },
  "number": 42,
  "flag": true,
  "ratio": 0.5,
  "snakeCaseName": "snake",
  "otherName": "renamed",
  "words": ["x", "y"]
})";

TEST(ProtobufPartitionConverterTest, EncodeThenDecodeGivesThePrescribedLayoutInUtf8) {
    const auto converter = sampleConverter();
    const auto wire = converter.encode(kInput);
    EXPECT_EQ(converter.decode(wire), kDecoded);
    // Encoding the decoded text again gives the same message.
    EXPECT_EQ(converter.encode(kDecoded), wire);
}

TEST(ProtobufPartitionConverterTest, MapsKeepEveryEntry) {
    const auto converter = sampleConverter();
    const std::string text = converter.decode(converter.encode(R"({"counts": {"z": 1, "a": 2}})"));
    // Protobuf does not fix the order of map entries, so either order is accepted as long as both
    // entries are there.
    const bool stored = text.find("  \"counts\": {\n    \"z\": 1,\n    \"a\": 2\n  },") != std::string::npos ||
                        text.find("  \"counts\": {\n    \"a\": 2,\n    \"z\": 1\n  },") != std::string::npos;
    EXPECT_TRUE(stored) << text;
}

TEST(ProtobufPartitionConverterTest, BadInputIsRefusedWithAClearError) {
    const auto converter = sampleConverter();
    std::string deep;
    // 150 objects around the innermost {} nest 151 deep, past the limit of 100; the 50 of `fine`
    // give 51 and must still be encoded.
    for (int i = 0; i < 150; ++i) deep += R"({"child": )";
    deep += "{}";
    for (int i = 0; i < 150; ++i) deep += "}";
    std::string fine;
    for (int i = 0; i < 50; ++i) fine += R"({"child": )";
    fine += "{}";
    for (int i = 0; i < 50; ++i) fine += "}";
    EXPECT_NO_THROW(converter.encode(fine));
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"{not json", "Cannot encode the JSON text as a qev.fixture.sample.Sample message: "},
        {R"({"small": "many"})", "Cannot encode the JSON text as a qev.fixture.sample.Sample message: "},
        {R"({"tag": "not an object"})", "Cannot encode the JSON text as a qev.fixture.sample.Sample message: "},
        {deep, "The JSON text to encode nests deeper than 100 levels"},
        {"{\"name\": \"\xff\xfe\"}", "The JSON text to encode is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { converter.encode(c.text); }).substr(0, c.message.size()), c.message) << c.text;
    }
    // 0x0a is the tag of field 1 with a length, 0x7f announces 127 bytes, and just 10 follow.
    EXPECT_EQ(failureOf([&] { converter.decode(bundles::bytesOf("\x0a\x7f truncated")); }),
              "The data is not a qev.fixture.sample.Sample message in protobuf wire form");
}

facade::NewPartition partitionOf(facade::NewPartition::Blob data, std::string layer = "layer-1") {
    facade::NewPartition p;
    p.partition = "p1";
    p.layer = std::move(layer);
    p.data = std::move(data);
    // Neither this size nor the checksum fits the payload, so a converter that recomputed them
    // would be noticed.
    p.dataSize = 99;
    p.checksum = "given";
    return p;
}

TEST(ProtobufPartitionConverterTest, EveryPayloadKindIsEncodedFilesToo) {
    qev::test::TempDir dir;
    const std::string json = R"({"name": "漢字", "small": 3})";
    const auto schema = dir.write("bundle.zip", bundles::textOf(bundles::sampleBundle()));
    const auto converter = ProtobufPartitionConverter::fromSchemaZip(schema);
    const auto expected = sampleConverter().encode(json);

    const auto file = dir.write("data.json", json);
    // The four kinds carry the same JSON, so one expected byte string serves them all. The stream
    // is used up by reading, hence a single encode for each kind.
    std::vector<facade::NewPartition::Blob> kinds = {
        facade::NewPartition::ByteArrayData{
            std::make_shared<const facade::newpartition::Bytes>(bundles::bytesOf(json))},
        facade::NewPartition::FileBlob{file},
        facade::NewPartition::InputStreamData{std::make_shared<std::istringstream>(json)},
        facade::NewPartition::SourceBlob{std::make_shared<base::runtime::MemorySource>(bundles::bytesOf(json), 5)},
    };
    for (const auto& kind : kinds) {
        const auto encoded = converter->encode(partitionOf(kind));
        const auto* bytes = std::get_if<facade::NewPartition::ByteArrayData>(&encoded.data);
        ASSERT_NE(bytes, nullptr) << facade::newpartition::toString(kind);
        EXPECT_EQ(*bytes->bytes, expected) << facade::newpartition::toString(kind);
        auto unchanged = encoded;
        unchanged.data = kind;
        EXPECT_EQ(unchanged, partitionOf(kind));  // only the data differs
    }
    EXPECT_EQ(failureOf([&] { converter->encode(partitionOf(facade::NewPartition::FileBlob{dir.path() / "absent"})); }),
              "Cannot read the file " + (dir.path() / "absent").string() + " to encode");
}

TEST(ProtobufPartitionConverterTest, ABundleFileConvertsEveryLayerAndIsReadOnce) {
    qev::test::TempDir dir;
    const auto schema = dir.write("bundle.zip", bundles::textOf(bundles::sampleBundle()));
    const auto converter = ProtobufPartitionConverter::fromSchemaZip(schema);
    model::ReferencePartition stored;
    stored.partition = "p";
    stored.layer = "one";
    EXPECT_EQ(bundles::textOf(converter->decode(stored, {})), kDefaults);
    // With the file gone, the second decode can succeed only from what the first one kept. The
    // layer changes too, so what is kept is not tied to one layer.
    std::filesystem::remove(schema);
    stored.layer = "another";
    EXPECT_EQ(bundles::textOf(converter->decode(stored, {})), kDefaults);
}

// Layers a and b share one schema, while c has another. The count goes: b fails (1), the four
// threads on a share a download (2), b then needs none, and c brings it to 3. A failed download is
// thus not kept, and a kept bundle is found by schema rather than by layer.
TEST(ProtobufPartitionConverterTest, ACatalogConverterDownloadsOnceASchemaAndTriesAFailureAgain) {
    const auto catalog = ostrel::zri::ZRI::fromString("zri:ostrel:data:::cat");
    std::atomic<int> downloads{0};
    std::atomic<bool> failNext{true};
    const auto converter = ProtobufPartitionConverter::forCatalog(
        catalog,
        [](const std::string& layer) {
            if (layer == "no-schema") {
                throw std::invalid_argument("Data cannot be decoded because no schema is present for layer " + layer);
            }
            return std::string(layer == "c" ? "zri:ostrel:schema::ostrel:g:other:1"
                                            : "zri:ostrel:schema::ostrel:g:a:1");
        },
        [&](const std::string& layer) {
            ++downloads;
            // exchange clears the flag as it reads it, and only for b, so exactly one download
            // fails.
            if (layer == "b" && failNext.exchange(false)) throw std::invalid_argument("download failed");
            if (layer == "c") return bundles::zipBytes({{"x", "y", std::nullopt}});
            return bundles::sampleBundle();
        });
    auto stored = [](const std::string& layer) {
        model::ReferencePartition p;
        p.layer = layer;
        return converters::StoredPartition(p);
    };
    EXPECT_EQ(failureOf([&] { converter->decode(stored("b"), {}); }), "download failed");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The threads may ask before a bundle is there, so they must wait for one download instead
        // of each starting its own.
        threads.emplace_back([&] { EXPECT_EQ(bundles::textOf(converter->decode(stored("a"), {})), kDefaults); });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bundles::textOf(converter->decode(stored("b"), {})), kDefaults);  // same schema as "a"
    EXPECT_EQ(downloads.load(), 2);
    EXPECT_EQ(failureOf([&] { converter->decode(stored("c"), {}); }),
              "requirement failed: Could not find layer.manifest.json for zri:ostrel:data:::cat:c");
    // The schema lookup throws before a download starts, so the count below has risen by c's
    // download alone.
    EXPECT_EQ(failureOf([&] { converter->encode(partitionOf(facade::NewPartition::ByteArrayData{}, "no-schema")); }),
              "Data cannot be decoded because no schema is present for layer no-schema");
    EXPECT_EQ(downloads.load(), 3);
}

}  // namespace
