// The read engine against the fake platform: payloads embedded in stream messages (no request) or fetched through the
// layer's read volume, the deleted and layer checks with their texts, decoders over joined chunks, object reads only
// on object-store layers, and the feature export page by page.
#include <gtest/gtest.h>

#include <atomic>

#include "EngineFixture.h"
#include "base/text/Base64.h"
#include "platform/data/client/DataClientException.h"

namespace ostrel::platform::data::client::engine::testing {
namespace {

using service::stream::StreamMessage;
using service::stream::StreamPartitionMessage;

// Records the payloads it is given and answers "<n> bytes".
class CountingDecoder final : public converters::PartitionDecoder {
public:
    Bytes decode(const StoredPartition& partition, const Bytes& payload) const override {
        ++calls;
        seen = bytesText(payload);
        return bytesOf(converters::partitionName(partition) + ":" + std::to_string(payload.size()) + " bytes");
    }
    mutable std::atomic<int> calls{0};
    mutable std::string seen;
};

client::model::ReferencePartition listed(const std::string& layer, const std::string& handle) {
    client::model::ReferencePartition p;
    p.version = 1;
    p.partition = "p1";
    p.layer = layer;
    p.dataHandle = handle;
    return p;
}

StoredPartition embeddedMessage(const std::string& payload) {
    StreamMessage m;
    m.metaData.partition = "m1";
    m.metaData.data = base::text::base64Encode(payload);
    m.offset = {2, 7};
    return StreamPartitionMessage::apply("str", m, false);
}

StoredPartition referencedMessage(const std::string& handle) {
    StreamMessage m;
    m.metaData.partition = "m2";
    m.metaData.dataHandle = handle;
    return StreamPartitionMessage::apply("str", m, false);
}

std::vector<std::string> chunksOf(base::runtime::Source& source) {
    std::vector<std::string> out;
    while (auto c = source.next()) out.push_back(bytesText(*c));
    return out;
}

struct ReadEngineTest : EngineFixture {
    void SetUp() override {
        EngineFixture::SetUp();
        setLayers({layerDoc("ver", "versioned"), layerDoc("str", "stream"), layerDoc("idx", "index"),
                   layerDoc("vol", "volatile", "volatile"), layerDoc("obj", "objectstore"),
                   layerDoc("iml", "interactivemap")});
    }
};

TEST_F(ReadEngineTest, ReferencedPayloadsComeFromTheVolumeOfTheirLayer) {
    fake.on("GET", "/blob/v1/layers/ver/data/h-ver", Reply::text("versioned bytes", 200, "application/octet-stream"));
    fake.on("GET", "/blob/v1/layers/idx/data/h-idx", Reply::text("index bytes", 200, "application/octet-stream"));
    fake.on("GET", "/blob/v1/layers/str/data/h-str", Reply::text("stream bytes", 200, "application/octet-stream"));
    fake.on("GET", "/volatile-blob/v1/layers/vol/data/h-vol",
            Reply::text("volatile bytes", 200, "application/octet-stream"));
    facade::IndexPartition index;
    index.layer = "idx";
    index.dataHandle = "h-idx";
    const std::vector<std::pair<StoredPartition, std::string>> cases = {
        {listed("ver", "h-ver"), "versioned bytes"},
        {index, "index bytes"},
        {referencedMessage("h-str"), "stream bytes"},
        {listed("vol", "h-vol"), "volatile bytes"},
    };
    auto engine = readEngine();
    for (const auto& [partition, payload] : cases) {
        EXPECT_EQ(bytesText(await(engine->getDataAsBytes(partition, client::model::ByteRange::all()))), payload);
        auto source = await(engine->getDataAsSource(partition, client::model::ByteRange::all()));
        std::string joined;
        for (const auto& c : chunksOf(*source)) joined += c;
        EXPECT_EQ(joined, payload);
        EXPECT_EQ(await(engine->get(partition, [](const Bytes& b) { return b.size(); })), payload.size());
    }
}

TEST_F(ReadEngineTest, DeletedPartitionsAndUnknownLayersAreRefusedBeforeAnyRequest) {
    auto engine = readEngine();
    const std::string deletedText =
        "DataEngine could not retrieve data for deleted partition: "
        "ReferencePartition(1,p1,ver,,None,None,None,None,None,None,None)";
    const StoredPartition deleted = listed("ver", "");
    EXPECT_EQ(thrown([&] { engine->getDataAsBytes(deleted, client::model::ByteRange::all()); }), deletedText);
    EXPECT_EQ(thrown([&] { engine->getDataAsSource(deleted, client::model::ByteRange::all()); }), deletedText);
    EXPECT_THROW(engine->getDataAsBytes(deleted, client::model::ByteRange::all()), DataClientException);
    EXPECT_EQ(thrown([&] { engine->getDataAsBytes(listed("nope", "h"), client::model::ByteRange::all()); }),
              "key not found: nope");
    EXPECT_EQ(thrown([&] { engine->getObjectMetadata("nope", "k"); }), "key not found: nope");
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(ReadEngineTest, EmbeddedPayloadsAreAnsweredFromTheMessageWithoutARequest) {
    auto engine = readEngine();
    auto decoder = std::make_shared<CountingDecoder>();
    const auto text = embeddedMessage("inline \xc3\xbc\xe6\x97\xa5");  // UTF-8 passes as it is
    EXPECT_EQ(bytesText(await(engine->getDataAsBytes(text, client::model::ByteRange::all()))),
              "inline \xc3\xbc\xe6\x97\xa5");

    const auto empty = embeddedMessage("");
    EXPECT_TRUE(await(engine->getDataAsBytes(empty, client::model::ByteRange::all())).empty());
    auto source = await(engine->getDataAsSource(empty, client::model::ByteRange::all()));
    EXPECT_EQ(chunksOf(*source), std::vector<std::string>{""});  // one empty chunk
    EXPECT_EQ(bytesText(await(engine->getDataAsBytes(empty, client::model::ByteRange::all(), decoder))), "m1:0 bytes");
    auto decoded = await(engine->getDataAsSource(empty, client::model::ByteRange::all(), decoder));
    EXPECT_EQ(chunksOf(*decoded), std::vector<std::string>{"m1:0 bytes"});
    EXPECT_EQ(decoder->calls, 2);

    // Ranges cut an embedded payload as they cut downloads: inclusive end, clipped at the end.
    const auto abc = embeddedMessage("abcdef");
    EXPECT_EQ(bytesText(await(engine->getDataAsBytes(abc, client::model::ByteRange::fromRange(1, 3)))), "bcd");
    EXPECT_EQ(bytesText(await(engine->getDataAsBytes(abc, client::model::ByteRange::fromOffset(4)))), "ef");
    EXPECT_EQ(bytesText(await(engine->getDataAsBytes(abc, client::model::ByteRange::fromRange(4, 99)))), "ef");
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(ReadEngineTest, ADecoderGetsTheWholePayloadJoinedAndItsResultIsTheOnlyChunk) {
    std::string big;
    for (int i = 0; i < 300'000; ++i) big.push_back(static_cast<char>('a' + i % 26));
    fake.on("GET", "/blob/v1/layers/ver/data/big", Reply::text(big, 200, "application/octet-stream"));
    auto engine = readEngine();
    auto decoder = std::make_shared<CountingDecoder>();
    auto plain = await(engine->getDataAsSource(listed("ver", "big"), client::model::ByteRange::all()));
    EXPECT_GT(chunksOf(*plain).size(), 1u);  // without decoder the volume's chunks pass untouched

    auto decoded = await(engine->getDataAsSource(listed("ver", "big"), client::model::ByteRange::all(), decoder));
    EXPECT_EQ(chunksOf(*decoded), std::vector<std::string>{"p1:300000 bytes"});
    EXPECT_EQ(decoder->seen, big);
    EXPECT_EQ(bytesText(await(engine->getDataAsBytes(listed("ver", "big"), client::model::ByteRange::all(), decoder))),
              "p1:300000 bytes");
}

TEST_F(ReadEngineTest, AVanishedBlobFailsTheFutureWithTheVolumesNotFound) {
    fake.on("GET", "/blob/v1/layers/ver/data/gone", Reply::json(R"({"title":"Not Found","status":404})", 404));
    auto engine = readEngine();
    auto f = engine->getDataAsBytes(listed("ver", "gone"), client::model::ByteRange::all());
    drive(f);
    EXPECT_THROW(f.get(), NotFoundException);
}

TEST_F(ReadEngineTest, ObjectOperationsServeOnlyObjectStoreLayers) {
    fake.on("GET", "/blob/v2/layers/obj/keys/a/b.txt", Reply::text("object bytes", 200, "text/plain"));
    auto engine = readEngine();
    EXPECT_EQ(bytesText(await(engine->getObjectDataAsBytes2("obj", "a/b.txt", true, client::model::ByteRange::all()))),
              "object bytes");
    fake.clearRecords();
    for (const std::string layer : {"ver", "str", "idx", "vol", "iml"}) {
        EXPECT_THROW(engine->getObjectMetadata(layer, "k"), UnsupportedOperationException) << layer;
        EXPECT_THROW(engine->getObjectDataAsSource2(layer, "k", true, client::model::ByteRange::all()),
                     UnsupportedOperationException);
        EXPECT_THROW(engine->getObjectDataAsBytes2(layer, "k", true, client::model::ByteRange::all()),
                     UnsupportedOperationException);
        EXPECT_THROW(engine->listObjects(layer, std::nullopt, false, std::nullopt), UnsupportedOperationException);
    }
    EXPECT_EQ(thrown([&] { engine->getObjectMetadata("ver", "k"); }), "");
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(ReadEngineTest, TheFacadeListsFromTheRootForAnEmptyParentAndKeepsBlanks) {
    EXPECT_EQ(ReadEngineFacade::sanitizeParent(std::nullopt), std::nullopt);
    EXPECT_EQ(ReadEngineFacade::sanitizeParent(std::string()), std::nullopt);
    EXPECT_EQ(ReadEngineFacade::sanitizeParent(std::string(" ")), std::optional<std::string>(" "));
    EXPECT_EQ(ReadEngineFacade::sanitizeParent(std::string("a/")), std::optional<std::string>("a/"));
}

TEST_F(ReadEngineTest, FeaturesAreExportedPageByPageFromTheEmptyToken) {
    std::atomic<int> pages{0};
    fake.on("GET", "/interactive/v1/layers/iml/iterate", [&](const RecordedRequest& r) {
        ++pages;
        const auto token = client::testing::queryParam(r.query, "pageToken");
        if (token.empty()) {
            return Reply::json(R"({"type":"FeatureCollection","features":[{"type":"Feature","id":"a"},)"
                               R"({"type":"Feature","id":"b"}],"nextPageToken":"t2"})");
        }
        if (token == "t2") return Reply::json(R"({"type":"FeatureCollection","features":[],"nextPageToken":"t3"})");
        return Reply::json(R"({"type":"FeatureCollection","features":[{"type":"Feature","id":"c"}]})");
    });
    auto engine = readEngine();
    auto exported = engine->exportIMLFeatures("iml", std::nullopt);
    EXPECT_EQ(pages, 0);  // nothing before the first pull
    std::vector<std::size_t> sizes;
    std::vector<std::string> ids;
    while (auto page = exported->next()) {
        sizes.push_back(page->size());
        for (const auto& f : *page) ids.push_back(f.getId().value_or("?"));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 0, 1}));
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
    auto requests = fake.requestsTo("GET", "/interactive/v1/layers/iml/iterate");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(client::testing::queryParam(requests[0].query, "limit"), "500");
    EXPECT_EQ(client::testing::queryParam(requests[1].query, "pageToken"), "t2");
    EXPECT_EQ(client::testing::queryParam(requests[2].query, "pageToken"), "t3");

    auto sized = engine->exportIMLFeatures("iml", 7);
    ASSERT_TRUE(sized->next().has_value());
    EXPECT_EQ(
        client::testing::queryParam(fake.requestsTo("GET", "/interactive/v1/layers/iml/iterate").back().query, "limit"),
        "7");
}

}  // namespace
}  // namespace ostrel::platform::data::client::engine::testing
