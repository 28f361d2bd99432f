// The base-map catalogs and resource references of the map-making service: layers read into the kind their
// `layerType` names (a layer of no known kind as a null element), required members written as null, enumeration
// texts read exactly, and the three states of the tri-state texts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

#include "base/json/JsonRecords.h"
#include "platform/cli/CliRecordSupport.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/mapmaking/model/CatalogRecords.h"

namespace {

using namespace ostrel::platform::cli::mapmaking::model;
namespace records = ostrel::platform::cli::records;
using support::readBack;

// Feeds JSON texts to the catalog records and compares what is written back as plain strings, so
// key order, explicit nulls and left-out members are pinned together. This text is the baseline
// for a record with nothing set: ten keys, null for single values and empty lists for layers and
// tags. Members such as owner or coverage appear only once they are set. Later tests look at the
// records in memory instead, where differences that the written text hides can be seen.
const std::string emptyCatalog =
    R"({"created":null,"description":null,"zri":null,"id":null,"layers":[],"name":null,"replication":null,)"
    R"("summary":null,"tags":[],"version":null})";

// A key that is missing and a key given as null differ for lists: without "tags" the default [] is
// kept and written, while "tags":null replaces it and is written as null.
TEST(MapCatalogRecords, ReadAndWrittenBack) {
    // Each row holds a label, a callable that produces the text, and the exact text expected from
    // it.
    support::checkCases({
        {"a new catalog writes its required members", [] { return support::ordered(Catalog{}); }, emptyCatalog},
        {"a catalog without replication and owner",
         [] { return readBack<Catalog>(R"({"name":"base","zri":"zri:x"})"); },
         R"({"created":null,"description":null,"zri":"zri:x","id":null,"layers":[],"name":"base",)"
         R"("replication":null,"summary":null,"tags":[],"version":null})"},
        {"tags given as null stay null", [] { return readBack<Catalog>(R"({"tags":null,"layers":null})"); },
         R"({"created":null,"description":null,"zri":null,"id":null,"layers":null,"name":null,"replication":null,)"
         R"("summary":null,"tags":null,"version":null})"},
        {"undeclared keys are dropped", [] { return readBack<Catalog>(R"({"later":1,"version":7})"); },
         R"({"created":null,"description":null,"zri":null,"id":null,"layers":[],"name":null,"replication":null,)"
         R"("summary":null,"tags":[],"version":7})"},
        {"nested records",
         [] {
             // The keys are sent in another order than they are expected back, so the output
             // follows the record's order, not the input's. The empty automaticVersionDeletion
             // object still counts as set and writes its own required member as null.
             return readBack<Catalog>(
                 R"({"owner":{"creator":{"id":"u"}},"automaticVersionDeletion":{},"coverage":{"adminAreas":["CN-HK"]},)"
                 R"("notifications":{"enabled":false},"marketplaceReady":true,"billingTags":[]})");
         },
         R"({"automaticVersionDeletion":{"numberOfVersionsToKeep":null},"billingTags":[],)"
         R"("coverage":{"adminAreas":["CN-HK"]},"created":null,"description":null,"zri":null,"id":null,)"
         R"("layers":[],"marketplaceReady":true,"name":null,"notifications":{"enabled":false},)"
         R"("owner":{"creator":{"id":"u"}},"replication":null,"summary":null,"tags":[],"version":null})"},
        {"replication regions: an unknown or differently cased role reads as absent",
         [] {
             // An unreadable enumeration text costs only its own member, and the region stays in
             // the list. What is then written depends on the member: "Primary" leaves the role out
             // altogether, while the id "mars" becomes an explicit null because id is required.
             return readBack<Replication>(R"({"regions":[{"id":"us-oregon"},{"id":"eu-ireland","role":"Primary"},)"
                                          R"({"id":"mars","role":"secondary"}]})");
         },
         R"({"regions":[{"id":"us-oregon"},{"id":"eu-ireland"},{"id":null,"role":"secondary"}]})"},
        {"tile levels of the ostreltile scheme",
         [] { return readBack<Partitioning>(R"({"scheme":"ostreltile","tileLevels":[12,14]})"); },
         R"({"scheme":"ostreltile","tileLevels":[12,14]})"},
        {"the generic scheme without levels", [] { return readBack<Partitioning>(R"({"scheme":"generic"})"); },
         R"({"scheme":"generic"})"},
    });
}

TEST(MapCatalogRecords, LayersAreReadIntoTheKindTheirTypeNames) {
    // Both a short and a long name lead to the same kind: "stream" at index 0 and "StreamLayer" at
    // index 3 give a StreamLayer. The indices checked below follow the order of this array.
    const Catalog catalog = base::json::readRecord<Catalog>(
        R"({"layers":[{"layerType":"stream","id":"s","contentEncoding":"gzip","ttl":600000},)"
        R"({"layerType":"Stream","id":"x"},{"id":"y"},{"layerType":"StreamLayer","id":"t"},)"
        R"({"layerType":"interactivemap","id":"i","interactiveMapsProperties":{"searchableProperties":["a"]}},)"
        R"({"layerType":"IndexLayer","crc":"c32","indexProperties":{"ttl":"1d"}},{"layerType":"objectstore"},)"
        R"({"layerType":"versioned"},{"layerType":"VolatileLayer","volatileProperties":{"a":[1]}}]})");
    ASSERT_TRUE(catalog.layers);
    const auto& layers = *catalog.layers;
    // Unknown layers keep their place: seven readable ones and two empty elements make nine.
    // Dropping the empty ones would shift every later index.
    ASSERT_EQ(layers.size(), 9u);
    // Fatal on failure, because the lines below dereference the element and call std::get, which
    // needs exactly this alternative.
    ASSERT_TRUE(layers[0] && std::holds_alternative<StreamLayer>(*layers[0]));
    EXPECT_EQ(std::get<StreamLayer>(*layers[0]).contentEncoding, ContentEncoding::GZIP);
    EXPECT_EQ(std::get<StreamLayer>(*layers[0]).ttl, 600000);
    EXPECT_FALSE(layers[1]) << "a kind outside the table, however close, is no layer";
    EXPECT_FALSE(layers[2]) << "no kind at all";
    ASSERT_TRUE(layers[3] && std::holds_alternative<StreamLayer>(*layers[3]));
    // The type text is kept as sent and not reduced to the short form, so writing the layer gives
    // back the same name.
    EXPECT_EQ(std::get<StreamLayer>(*layers[3]).layerType, "StreamLayer");
    EXPECT_TRUE(layers[4] && std::holds_alternative<InteractiveMapsLayer>(*layers[4]));
    EXPECT_TRUE(layers[5] && std::holds_alternative<IndexLayer>(*layers[5]));
    EXPECT_TRUE(layers[6] && std::holds_alternative<ObjectstoreLayer>(*layers[6]));
    EXPECT_TRUE(layers[7] && std::holds_alternative<VersionedLayer>(*layers[7]));
    EXPECT_TRUE(layers[8] && std::holds_alternative<VolatileLayer>(*layers[8]));

    // Held by value so that the array outlives the temporary JSON document it is taken from.
    const auto written = base::json::toJson(catalog).at("layers").as_array();
    EXPECT_EQ(written[0].at("layerType"), "stream");
    EXPECT_EQ(written[3].at("layerType"), "StreamLayer");
    // Empty elements are written as null at their old index, so the array keeps its length on the
    // way out too.
    EXPECT_TRUE(written[1].is_null());
    EXPECT_TRUE(written[2].is_null());
    // The kinds that no command looks into write back what was sent.
    EXPECT_EQ(support::ordered(written[5]), R"({"crc":"c32","indexProperties":{"ttl":"1d"},"layerType":"IndexLayer"})");
    // Key order is part of the expectation: layerType was sent first and is written last.
    EXPECT_EQ(support::ordered(written[8]), R"({"volatileProperties":{"a":[1]},"layerType":"VolatileLayer"})");
}

TEST(MapCatalogRecords, AStreamLayerWritesItsRequiredMembers) {
    // "Gzip" is no known encoding, and contentEncoding is optional, so the key vanishes instead of
    // turning null. Unlike in a catalog, billingTags is written here even when it was not sent, as
    // an empty list.
    EXPECT_EQ(readBack<StreamLayer>(R"({"layerType":"stream","id":"s","contentEncoding":"Gzip"})"),
              R"({"layerType":"stream","billingTags":[],"contentType":null,"created":null,"description":null,)"
              R"("zri":null,"id":"s","name":null,"partitioning":null,"partitioningScheme":null,)"
              R"("streamProperties":null,"summary":null,"tags":[],"ttl":null,"ttlHours":null,"volume":null})");
    // The required members differ by kind: the stream members such as ttl, volume and partitioning
    // have no null entries here.
    EXPECT_EQ(readBack<InteractiveMapsLayer>(R"({"layerType":"interactivemap"})"),
              R"({"layerType":"interactivemap","billingTags":[],"created":null,"description":null,"zri":null,)"
              R"("id":null,"name":null,"summary":null,"tags":[]})");
}

TEST(MapCatalogRecords, EnumerationTextsAreExact) {
    // One text is judged in two ways in this test: the direct conversion throws on an unknown
    // text, while reading a record swallows the mismatch and leaves the member empty.
    EXPECT_EQ(records::fromValue<ContentEncoding>("gzip"), ContentEncoding::GZIP);
    // Two case variants, a leading blank that must not be trimmed, and a text that resembles no
    // constant.
    for (const char* text : {"GZIP", "Gzip", " gzip", "br"}) {
        SCOPED_TRACE(text);
        try {
            records::fromValue<ContentEncoding>(text);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // texts are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& failure) {
            // The message quotes the text unchanged, blank included: ' gzip' keeps its space
            // between the quotes.
            EXPECT_EQ(failure.what(), "Unexpected value '" + std::string(text) + "'");
        }
        // The text is pasted into the JSON without escaping, so entries added to the list must not
        // contain quotes or backslashes.
        const auto layer = base::json::readRecord<StreamLayer>(R"({"contentEncoding":")" + std::string(text) + "\"}");
        EXPECT_FALSE(layer.contentEncoding);
    }
    // The texts cannot be derived from the constant names by one rule: CUSTOMROUTING gives camel
    // case, DEVELOPER_APP keeps its underscore and EU_IRELAND gets a hyphen.
    EXPECT_EQ(base::text::enumText(ResourceReferenceFormat::FormatEnum::CUSTOMROUTING), "customRouting");
    EXPECT_EQ(base::text::enumText(ResourceReferenceFormatWithVersion::FormatEnum::DEVELOPER_APP), "developer_app");
    EXPECT_EQ(base::text::enumText(Source::OVERTURE), "overture");
    EXPECT_EQ(base::text::enumText(ReplicationRegion::IdEnum::EU_IRELAND), "eu-ireland");
    EXPECT_EQ(readBack<ResourceReferenceFormatWithVersion>(R"({"format":"s3Geojson","version":3})"),
              R"({"format":"s3Geojson","version":3})");
    // Here the member is required, so the rejected text shows up as null, whereas the optional
    // contentEncoding above is simply left out.
    EXPECT_EQ(readBack<ResourceReferenceFormat>(R"({"format":"S3GEOJSON"})"), R"({"format":null})");
}

TEST(MapCatalogRecords, TriStateTextsTellTheirThreeStatesApart) {
    const auto fromEmpty = base::json::readRecord<ResourceReferenceValue>("{}");
    const auto fromNull = base::json::readRecord<ResourceReferenceValue>(R"({"zri":null})");
    // Null is the starting state: a missing key, an explicit null and a default-constructed record
    // all end up in it.
    EXPECT_TRUE(fromEmpty.zri.isNull());
    EXPECT_EQ(fromEmpty, fromNull);
    EXPECT_EQ(fromEmpty, ResourceReferenceValue{});
    EXPECT_EQ(support::ordered(fromNull), "{}");

    ResourceReferenceValue absent;
    // Absent is reached here only by setting it in code, since neither of the inputs above
    // produces it.
    absent.zri.setAbsent();
    EXPECT_NE(absent, fromEmpty);
    // Null and absent are both written as "{}", so the difference exists only in memory. An absent
    // text that is written and read again comes back as null.
    EXPECT_EQ(support::ordered(absent), "{}");
    EXPECT_EQ(absent.zri.get(), std::nullopt);

    // The urls list takes arbitrary JSON values: a number, a text and a null come back unchanged
    // and in order.
    const auto withText =
        base::json::readRecord<ResourceReferenceValue>(R"({"zri":"zri:a","demoUrl":"https://d","urls":[1,"u",null]})");
    EXPECT_EQ(withText.zri.get(), "zri:a");
    EXPECT_TRUE(withText.serviceUrl.isNull());
    EXPECT_EQ(support::ordered(withText), R"({"zri":"zri:a","demoUrl":"https://d","urls":[1,"u",null]})");
    EXPECT_NE(records::hashCode(withText), records::hashCode(fromEmpty));
}

TEST(MapCatalogRecords, EqualityAndHashFollowEveryMember) {
    // The second layer has no known type and becomes an empty element, so equality and hash must
    // also cope with empty elements in the list.
    const std::string json =
        R"({"id":"c","tags":["a","b"],"layers":[{"layerType":"stream","id":"s"},{"layerType":"odd"}]})";
    const Catalog first = base::json::readRecord<Catalog>(json);
    // Read separately from the same text and left non-const, because one tag is changed below.
    Catalog second = base::json::readRecord<Catalog>(json);
    EXPECT_EQ(first, second);
    EXPECT_EQ(records::hashCode(first), records::hashCode(second));
    (*second.tags)[1] = "c";
    EXPECT_NE(first, second);
    // Changing "b" to "c" in one nested list element must reach the hash. Unequal records may
    // collide in general, so this holds for these values and is no general guarantee.
    EXPECT_NE(records::hashCode(first), records::hashCode(second));

    // Both layers carry the same type text and are otherwise untouched, so only the kind held by
    // the variant can make them unequal. The text "x" is set directly and never looked up as a
    // kind.
    StreamLayer stream;
    stream.layerType = "x";
    InteractiveMapsLayer maps;
    maps.layerType = "x";
    EXPECT_NE(Layer(stream), Layer(maps));
    EXPECT_NE(records::text(stream).find("class StreamLayer {"), std::string::npos);
}

}  // namespace
