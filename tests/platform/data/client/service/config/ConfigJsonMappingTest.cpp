// The configuration documents and their mapping to the catalog model, both directions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../LogCapture.h"
#include "platform/data/client/model/UpdatableLayer.h"
#include "platform/data/client/service/config/DefaultConfigService.h"

namespace ostrel::platform::data::client::service::config {
namespace {

using namespace model;
using testing::LogCapture;

// A bare member without commas on either side, so the helpers that splice it in must supply them.
// It is missing from documents written out by hand, which is how a layer without a creation time
// is made further down.
const std::string Created = R"("created":"2021-03-04T05:06:07.123Z")";

// Builds one layer document by plain text splicing. The type goes in raw, so callers bring their
// own quotes: "\"stream\"" gives a JSON string while "5" gives a number. The extra members follow
// the creation time and must therefore start with a comma, or be empty.
std::string layerDoc(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","layerType":)" + type +
           R"(,"volume":{"volumeType":"durable"},"name":"n","summary":"s","description":"d",)" + Created + extra + "}";
}

// Here the extra members come directly after the opening brace, so they must end with a comma, the
// opposite of layerDoc. The default supplies version and zri; passing an empty string leaves both
// out, and passing other text replaces both, so a case that needs them has to repeat them.
std::string catalogDoc(const std::string& layers,
                       const std::string& extra = R"("version":3,"zri":"zri:ostrel:data:::cat",)") {
    return "{" + extra + R"("id":"cat","name":"N","summary":"S","description":"D",)" + Created + R"(,"layers":[)" +
           layers + "]}";
}

// Returns the text of the failure, or an empty string when the document is accepted. The refusal
// cases search for non-empty fragments, so a document that is accepted by mistake fails its case
// instead of slipping through.
std::string failureOf(const std::string& text) {
    LogCapture log;
    try {
        DefaultConfigService::unmarshalConfig(text, log.logger);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(ConfigJsonMappingTest, UnknownLayerTypesAreDroppedWithTwoWarningsInOrder) {
    LogCapture log;
    auto c = DefaultConfigService::unmarshalConfig(
        catalogDoc(layerDoc("a", "\"Versioned\"") + "," + layerDoc("b", "\"madeUp\"") + R"(,{"id":"c"},)" +
                   layerDoc("d", "5")),
        log.logger);
    // Fatal on purpose, because the next line indexes the first element.
    ASSERT_EQ(c.layers.size(), 1u);
    EXPECT_EQ(c.layers[0].id, "a");
    auto text = log.text();
    auto first = text.find("warning Ignoring unknown layer type 'madeUp'");
    auto second = text.find("warning Ignoring unknown layer type '<none>'");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // Compares positions in the captured log, which shows that the warnings follow the order of
    // the layers in the document: "b" before "c".
    EXPECT_LT(first, second);
    EXPECT_TRUE(log.has("Ignoring unknown layer type '5'"));
}

// The cleaning looks for "layers" arrays at any depth, here inside an object inside the array "x".
// Elements that are not objects, such as the 7, go as well, while a "layers" member that is not an
// array, such as the 3, is left as it was.
TEST(ConfigJsonMappingTest, NestedLayersArraysAreCleanedToo) {
    LogCapture log;
    auto cleaned = DefaultConfigService::discardUnknownLayerTypes(
        boost::json::parse(R"({"x":[{"layers":[{"layerType":"stream"},{"layerType":"nope"},7]}],"layers":3})"),
        log.logger);
    EXPECT_EQ(boost::json::serialize(cleaned), R"({"x":[{"layers":[{"layerType":"stream"}]}],"layers":3})");
}

// The layer document gives neither content type, partitioning nor object store properties, so the
// values checked at the end are what the mapping fills in. "unsupported" is the placeholder for a
// missing content type, and the tests on writing rely on it being held back again.
TEST(ConfigJsonMappingTest, CatalogDefaultsAndModelFields) {
    LogCapture log;
    auto c = DefaultConfigService::unmarshalConfig(
        catalogDoc(layerDoc("os", "\"ObjectStore\""),
                   R"("version":3,"zri":"zri:ostrel:data:::cat","marketplaceReady":true,)"),
        log.logger);
    EXPECT_EQ(c.version, 3);
    EXPECT_EQ(c.zri.toString(), "zri:ostrel:data:::cat");
    EXPECT_FALSE(c.notificationsEnabled);
    EXPECT_TRUE(c.billingTags.empty());
    EXPECT_TRUE(c.replication.regions.empty());
    EXPECT_EQ(c.marketplaceReady, std::optional<bool>(true));
    // Refers into c, which has to stay alive for the checks below.
    const auto& os = c.layers[0].layerType.asObjectStore();
    EXPECT_EQ(os.encryptionType, EncryptionType::ostrelEncryption);
    EXPECT_EQ(os.ttl.text(), "unlimited");
    EXPECT_EQ(c.layers[0].contentType, "unsupported");
    EXPECT_EQ(c.layers[0].partitioning, PartitioningType(NoPartitioning{}));
}

// Some cases break more than one rule, and the message shows which check comes first. Without
// version and zri the version is reported, named by the id since no zri is there. With an
// incomplete index layer added, the layer's failure wins, so layers are mapped before the
// catalog's own version and zri are required.
TEST(ConfigJsonMappingTest, RefusedDocumentsInTheStatedOrder) {
    // The name only labels a failing case. The message is a fragment to be found in the failure
    // text, from a full sentence down to the bare member name or offending value where the rest of
    // the wording is not pinned.
    struct Case {
        std::string name, doc, message;
    } cases[] = {
        {"no version, named by zri", catalogDoc("", R"("zri":"zri:ostrel:data:::cat",)"),
         "config zri:ostrel:data:::cat has no field version"},
        {"no version nor zri, named by id", catalogDoc("", ""), "config cat has no field version"},
        {"no zri", catalogDoc("", R"("version":1,)"), "config cat has no field zri"},
        {"layer failure first", catalogDoc(layerDoc("ix", "\"index\""), ""),
         "requirement failed: Index layer should contain at least one index definition."},
        {"empty stream properties", catalogDoc(layerDoc("s", "\"stream\"", R"(,"streamProperties":{})")),
         "requirement failed: (dataInThroughputKbps and dataOutThroughputKbps) or parallelization is a required "
         "property."},
        {"unknown scheme", catalogDoc(layerDoc("g", "\"versioned\"", R"(,"partitioning":{"scheme":"Generic"})")),
         "Unsupported Partition scheme type Generic"},
        {"duration as text",
         catalogDoc(
             layerDoc("t", "\"index\"",
                      R"(,"indexProperties":{"indexDefinitions":[{"name":"t","type":"timewindow","duration":"60"}]})")),
         "requirement failed: duration not defined"},
        {"bad zri text", catalogDoc("", R"("version":1,"zri":"urn:x",)"), "zri"},
        {"bad created",
         R"({"version":1,"zri":"zri:ostrel:data:::c","id":"c","name":"N","summary":"S","description":"D","created":"yesterday"})",
         "Text 'yesterday' could not be parsed as a date-time"},
        {"layer without created",
         catalogDoc(
             R"({"id":"L1","layerType":"versioned","volume":{"volumeType":"durable"},"name":"n","summary":"s","description":"d"})"),
         "layer config zri:ostrel:data:::cat L1 has no created"},
        {"both AVD settings",
         catalogDoc(
             "",
             R"("version":1,"zri":"zri:ostrel:data:::cat","automaticVersionDeletion":{"numberOfVersionsToKeep":5,"ttlDays":30},)"),
         "Unexpected automaticVersionDeletion value (Some(5),Some(30)). Exactly one of numberOfVersionsToKeep or "
         "ttlDays must be provided."},
        {"empty AVD", catalogDoc("", R"("version":1,"zri":"zri:ostrel:data:::cat","automaticVersionDeletion":{},)"),
         "Unexpected automaticVersionDeletion value (None,None)."},
        {"encryption case",
         catalogDoc(
             layerDoc("o", "\"objectstore\"", R"(,"objectStoreProperties":{"encryptionType":"CloudEncryption"})")),
         "CloudEncryption"},
        {"no summary", R"({"version":1,"zri":"zri:ostrel:data:::c","id":"c","name":"N","description":"D"})", "summary"},
    };
    // Each document is decoded separately, and the non-fatal check lets the remaining cases run
    // after one has failed.
    for (const auto& c : cases) {
        auto message = failureOf(c.doc);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
}

// Members belonging to another layer type are ignored rather than refused: the versioned layer
// carries a ttl and stream properties, yet equals a default VersionedLayerType.
TEST(ConfigJsonMappingTest, LayerTypesReadTheirOwnMembersOnly) {
    LogCapture log;
    auto c = DefaultConfigService::unmarshalConfig(
        catalogDoc(layerDoc("v", "\"versioned\"", R"(,"ttl":5,"streamProperties":{"parallelization":2})") + "," +
                   layerDoc("s", "\"stream\"", R"(,"streamProperties":{"parallelization":4})") + "," +
                   layerDoc("i", "\"index\"",
                            R"(,"indexProperties":{"indexDefinitions":[{"name":"a","type":"int"}],"ttl":"8.days"})") +
                   "," + layerDoc("m", "\"INTERACTIVEMAP\"", R"(,"interactiveMapProperties":{"versionsToKeep":2})")),
        log.logger);
    EXPECT_EQ(c.layers[0].layerType, LayerType(VersionedLayerType{}));
    const auto& s = *c.layers[1].layerType.asStream().streamProperties;
    // Parallelization alone is enough for a stream, and both throughputs then read as -1.0. That
    // is a placeholder for "not given" and must not be taken for a real rate or sent back.
    EXPECT_EQ(s.dataInThroughputKbps, -1.0);
    EXPECT_EQ(s.dataOutThroughputKbps, -1.0);
    EXPECT_EQ(s.parallelization, std::optional<std::int32_t>(4));
    EXPECT_EQ(c.layers[2].layerType.asIndex().ttl.text(), "8.days");
    // The interactive map properties exist because versionsToKeep was given, but the absent
    // searchableProperties stays without a value instead of becoming an empty list.
    EXPECT_FALSE(c.layers[3].layerType.asInteractiveMap().interactiveMapProperties->searchableProperties.has_value());
}

// A catalog read and written back: placeholders and service-owned members never go out, an unknown TTL travels as it
// was read.
TEST(ConfigJsonMappingTest, WritingACatalogLeavesOutPlaceholdersAndKeepsUnknownTtls) {
    // Each layer brings one hazard for the way back: the stream has placeholder throughputs, the
    // index and object store layers have TTL texts outside the known ones, and the object store
    // layer has no content type, so it reads as "unsupported".
    LogCapture log;
    auto c = DefaultConfigService::unmarshalConfig(
        catalogDoc(
            layerDoc("s", "\"stream\"", R"(,"contentType":"text/plain","streamProperties":{"parallelization":4})") +
            "," +
            layerDoc(
                "i", "\"index\"",
                R"(,"contentType":"text/plain","indexProperties":{"indexDefinitions":[{"name":"a","type":"int"}],"ttl":"8.days"})") +
            "," + layerDoc("o", "\"objectstore\"", R"(,"objectStoreProperties":{"ttl":"9.years"})")),
        log.logger);
    // The builder starts from the catalog as read, so placeholders are still in the model at this
    // point and it is the marshalling that has to leave them out.
    auto writable = WritableCatalogConfiguration::Builder(c).build();
    auto text = DefaultConfigService::marshalWritableConfig(writable);
    EXPECT_EQ(text.find("unsupported"), std::string::npos) << text;
    // Searches the whole text, which works because nothing else in this catalog contains "-1". A
    // date or identifier with those characters added to the input would break the check.
    EXPECT_EQ(text.find("-1"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"zri\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"created\""), std::string::npos) << text;
    // The fragment includes the closing brace right after the 4, so it also proves that no
    // throughput member is written beside parallelization.
    EXPECT_NE(text.find(R"("streamProperties":{"parallelization":4})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("indexProperties":{"indexDefinitions":[{"name":"a","type":"int"}],"ttl":"8.days"})"),
              std::string::npos)
        << text;
    // The encryption type was not in the document that was read. The default filled in on reading
    // is written out here, unlike the throughput and content type placeholders.
    EXPECT_NE(text.find(R"("objectStoreProperties":{"ttl":"9.years","encryptionType":"ostrelEncryption"})"),
              std::string::npos)
        << text;
    // Notifications are written even when switched off, whereas a replication without regions is
    // left out entirely.
    EXPECT_NE(text.find(R"("notifications":{"enabled":false})"), std::string::npos) << text;
    EXPECT_EQ(text.find("replication"), std::string::npos) << text;
}

// Exactly one of the two settings may be present, and the rule is kept on both sides: here when
// writing, and among the refused documents when reading, each with its own message.
TEST(ConfigJsonMappingTest, AutomaticVersionDeletionBothDirections) {
    EXPECT_EQ(DefaultConfigService::toAutomaticVersionDeletion({3, std::nullopt}).numberOfVersionsToKeep,
              std::optional<std::int64_t>(3));
    EXPECT_EQ(DefaultConfigService::toAutomaticVersionDeletion({std::nullopt, 30}).ttlDays,
              std::optional<std::int64_t>(30));
    WritableCatalogConfiguration w;
    w.id = "c";
    // The setting that has no value is left out rather than written as null, as the closing brace
    // directly after the 3 shows.
    w.automaticVersionDeletion = AutomaticVersionDeletion{3, std::nullopt};
    EXPECT_NE(DefaultConfigService::marshalWritableConfig(w).find(
                  R"("automaticVersionDeletion":{"numberOfVersionsToKeep":3})"),
              std::string::npos);
    w.automaticVersionDeletion = AutomaticVersionDeletion{3, 30};
    try {
        DefaultConfigService::marshalWritableConfig(w);
        // Reached only if marshalling did not throw. FAIL records the failure and leaves the test
        // without throwing, so the handler below cannot mistake it for the expected exception.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot marshall AutomaticVersionDeletion(Some(3),Some(30)), exactly one of "
                     "numberOfVersionsToKeep or ttlDays must be provided.");
    }
}

// Editors made from read layers: no placeholder and no clobbered TTL reaches an update.
TEST(ConfigJsonMappingTest, LayerUpdatesWriteOnlyWhatIsSet) {
    // The layers are read in the order stream, index, object store, and the checks at the end pick
    // them by position.
    LogCapture log;
    auto c = DefaultConfigService::unmarshalConfig(
        catalogDoc(layerDoc("s", "\"stream\"", R"(,"streamProperties":{"parallelization":4})") + "," +
                   layerDoc("i", "\"index\"",
                            R"(,"indexProperties":{"indexDefinitions":[{"name":"a","type":"int"}],"ttl":"8.days"})") +
                   "," + layerDoc("o", "\"objectstore\"", R"(,"objectStoreProperties":{"ttl":"9.years"})")),
        log.logger);
    // Expected texts are complete documents, so an extra member fails the case. Stream, index and
    // interactive map editors write their properties object even when it is empty, while object
    // store writes it only once a property is set. Placeholders set by hand, -1.0 and
    // "unsupported", are dropped, and the 2.5 beside them stays.
    struct Case {
        std::string name;
        UpdatableLayer editor;
        std::string json;
    } cases[] = {
        {"object store, name only", UpdatableObjectStoreLayer{}.updateName("x"), R"({"name":"x"})"},
        {"object store with ttl", UpdatableObjectStoreLayer{}.updateName("x").updateTtl(ObjectStoreLayerTtl::SevenDays),
         R"({"name":"x","objectStoreProperties":{"ttl":"7.days"}})"},
        {"versioned, nothing", UpdatableVersionLayer{}, "{}"},
        {"stream, nothing", UpdatableStreamLayer{}, R"({"streamProperties":{}})"},
        {"index, nothing", UpdatableIndexLayer{}, R"({"indexProperties":{}})"},
        {"interactive map, nothing", UpdatableInteractiveMapLayer{}, R"({"interactiveMapProperties":{}})"},
        {"stream placeholders",
         UpdatableStreamLayer{}
             .updateDataInThroughputKbps(-1.0)
             .updateContentType("unsupported")
             .updateDataOutThroughputKbps(2.5),
         R"({"streamProperties":{"dataOutThroughputKbps":2.5}})"},
    };
    for (const auto& k : cases) EXPECT_EQ(DefaultConfigService::marshalUpdatableLayer(k.editor), k.json) << k.name;

    auto stream = DefaultConfigService::marshalUpdatableLayer(asUpdatableLayer(c.layers[0]));
    EXPECT_EQ(stream.find("-1"), std::string::npos) << stream;
    EXPECT_EQ(stream.find("unsupported"), std::string::npos) << stream;
    auto index = DefaultConfigService::marshalUpdatableLayer(asUpdatableLayer(c.layers[1]));
    // The definitions read with the layer are not part of an update: the properties object holds
    // the TTL and nothing else.
    EXPECT_NE(index.find(R"("indexProperties":{"ttl":"8.days"})"), std::string::npos) << index;
    auto objects = DefaultConfigService::marshalUpdatableLayer(asUpdatableLayer(c.layers[2]));
    // In contrast to writing a whole catalog, the update does not carry the defaulted encryption
    // type, only the TTL text as it was read.
    EXPECT_NE(objects.find(R"("objectStoreProperties":{"ttl":"9.years"})"), std::string::npos) << objects;
}

// An empty list of items is a valid page, but a page lacking the items member is refused and not
// treated as empty.
TEST(ConfigJsonMappingTest, ListPagesAndStatusDocuments) {
    LogCapture log;
    EXPECT_TRUE(DefaultConfigService::unmarshalConfigs(R"({"results":{"items":[]}})", log.logger).empty());
    EXPECT_THROW(DefaultConfigService::unmarshalConfigs(R"({"results":{}})", log.logger), std::exception);
    // The first catalog has only a layer of unknown type. The layer is dropped and the catalog
    // still counts, so two come back.
    auto two = DefaultConfigService::unmarshalConfigs(
        R"({"results":{"items":[)" + catalogDoc(layerDoc("x", "\"nope\"")) + "," + catalogDoc("") + "]}}", log.logger);
    EXPECT_EQ(two.size(), 2u);
    // One undecodable catalog fails the whole page, as prescribed.
    EXPECT_THROW(DefaultConfigService::unmarshalConfigs(
                     R"({"results":{"items":[)" + catalogDoc("") + "," + catalogDoc(layerDoc("i", "\"index\"")) + "]}}",
                     log.logger),
                 std::invalid_argument);

    auto pending = DefaultConfigService::unmarshalStatusResponse(R"({"status":"pending"})");
    EXPECT_TRUE(pending.isRunning());
    EXPECT_FALSE(pending.href.has_value());
    auto done = DefaultConfigService::unmarshalStatusResponse(R"({"status":"success","item":{"href":"h"}})");
    EXPECT_TRUE(done.isSuccess());
    EXPECT_EQ(done.href, std::optional<std::string>("h"));
    // Equality takes the link into account: the state is the same, only the href differs.
    EXPECT_NE(pending, (StatusResponse{"pending", "h"}));
    // State words are matched exactly. Other capitals, or "running" in place of "pending", satisfy
    // none of the three predicates, so a caller that polls must be ready for a state that is
    // neither running nor finished.
    for (const char* word : {"Pending", "SUCCESS", "running"}) {
        StatusResponse r{word, std::nullopt};
        EXPECT_FALSE(r.isRunning() || r.isSuccess() || r.isFailure()) << word;
    }
    // A null state is a decoding failure, unlike an unknown word, which is accepted and kept.
    EXPECT_THROW(DefaultConfigService::unmarshalStatusResponse(R"({"status":null})"), std::exception);

    // Subscriptions have their own vocabulary: "failure" decodes without an error but does not
    // count as failed.
    auto sub = DefaultConfigService::unmarshalSubscriptionStatusResponse(R"({"status":"failure"})");
    EXPECT_FALSE(sub.isFailed());
    EXPECT_FALSE(sub.zri.has_value());
    // The subscription's zri is parsed while decoding, so a malformed one fails the whole answer
    // even though the state itself is fine.
    EXPECT_THROW(
        DefaultConfigService::unmarshalSubscriptionStatusResponse(R"({"status":"active","subscriptionZri":"x"})"),
        std::exception);
}

}  // namespace
}  // namespace ostrel::platform::data::client::service::config
