// The write engine against the fake platform: put (generated handles, checks with their texts, 8192-byte chunks,
// compression unless raw data is forced, the commit record), stream publication (inline below the embedded maximum
// with CRC and digest, else uploaded and published by handle; input order; at most 20 in preparation) and encoders.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <condition_variable>
#include <fstream>
#include <sstream>

#include "EngineFixture.h"
#include "base/text/Base64.h"
#include "platform/data/client/utils/DigestCalculationStage.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client::engine::testing {
namespace {

using facade::NewPartition;

// Partitions are handed to the engine singly, through put, or as an ordered source, through
// publish, and the results are compared with what the fake platform stored or was sent. The
// fixture keeps uploaded bodies by path, so a handle from a commit record or a published partition
// leads back to its bytes. Small helpers build payloads and compute the expected digests. Tests of
// ordering and of the preparation window hold one upload inside a request handler until the
// others, or the input, have moved on. Test encoders and a fixed handle generator are passed in to
// steer single steps.
NewPartition partitionOf(const std::string& id, const std::string& layer, NewPartition::Blob data) {
    NewPartition p;
    p.partition = id;
    p.layer = layer;
    p.data = std::move(data);
    return p;
}

NewPartition::Blob bytesBlob(const std::string& text) {
    return NewPartition::ByteArrayData{std::make_shared<const facade::newpartition::Bytes>(bytesOf(text))};
}

// A stream payload can be read only once, so a partition built with it serves for one put or
// publish.
NewPartition::Blob streamBlob(const std::string& text) {
    return NewPartition::InputStreamData{std::make_shared<std::istringstream>(text)};
}

// Uses the client's own algorithm class, so comparisons with it show which bytes the engine
// digested, not whether the algorithm is right. The same holds for the CRC below.
std::string sha256(const std::string& text) {
    MessageDigestAlgorithm a("SHA-256");
    const auto bytes = bytesOf(text);
    a.update(bytes);
    return a.digest();
}

std::string crc32c(const std::string& text) {
    CrcDigestAlgorithm a("CRC-32C");
    const auto bytes = bytesOf(text);
    a.update(bytes);
    return a.digest();
}

// Hands out the same handle every time.
class FixedIds final : public BlobIdGenerator {
public:
    explicit FixedIds(std::string id) : id_(std::move(id)) {}
    // Ignores the partition, which lets a test put a handle of its choice, even a malformed one,
    // in front of the engine's check.
    std::string generateBlobId(const NewPartition&) override { return id_; }

private:
    std::string id_;
};

// Upper-cases the payload of every kind (read whole), records the kinds it was given, answers bytes.
class UpperEncoder final : public converters::PartitionEncoder {
public:
    NewPartition encode(const NewPartition& partition) const override {
        std::string text;
        if (const auto* b = std::get_if<NewPartition::ByteArrayData>(&partition.data)) {
            text = bytesText(*b->bytes);
            kinds.push_back("bytes");
        } else if (const auto* f = std::get_if<NewPartition::FileBlob>(&partition.data)) {
            text = bytesText(f->toByteArray());
            kinds.push_back("file");
        } else if (const auto* s = std::get_if<NewPartition::InputStreamData>(&partition.data)) {
            // Reads to the end and so uses the stream up. The copy returned below shares that
            // stream, which is why its data must be replaced by the collected bytes.
            text.assign(std::istreambuf_iterator<char>(*s->stream), {});
            kinds.push_back("stream");
        } else {
            kinds.push_back("source");
        }
        // The cast matters because std::toupper is undefined for negative char values, which bytes
        // from 0x80 up can be. In the default "C" locale such bytes come back unchanged, so the
        // UTF-8 letters in the tests survive.
        for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        NewPartition out = partition;
        out.data = bytesBlob(text);
        return out;
    }
    // Mutable because encode() is const in the interface, yet the tests need to see the calls.
    mutable std::vector<std::string> kinds;
};

struct WriteEngineTest : EngineFixture {
    // Guards the map below against upload handlers running at the same time. The tests read the
    // map without it, but only after the future has finished.
    std::mutex mutex;
    std::map<std::string, std::string> stored;  // path -> body

    void SetUp() override {
        EngineFixture::SetUp();
        // "ver", "zip" and "str" carry the digest and CRC algorithms, "zip" adds gzip, and "plain"
        // has neither, for the cases where nothing may be computed.
        setLayers({layerDoc("ver", "versioned", "durable", kAlgorithms),
                   layerDoc("zip", "versioned", "durable", kAlgorithms + R"(,"contentEncoding":"gzip")"),
                   layerDoc("str", "stream", "durable", kAlgorithms), layerDoc("plain", "stream")});
        // Uploads are accepted under any handle, since handles are generated and a test learns
        // them only from the result.
        for (const std::string layer : {"ver", "zip", "str", "plain"}) {
            fake.onPrefix("PUT", "/blob/v1/layers/" + layer + "/data/", [this](const RecordedRequest& r) {
                std::lock_guard lock(mutex);
                stored[r.path] = r.body;
                return Reply::json("", 200);
            });
        }
        fake.onPrefix("POST", "/ingest/v1/layers/", [](const RecordedRequest&) { return Reply::json("{}", 200); });
    }

    // The partitions published to a stream layer, in the order of their requests.
    std::vector<boost::json::object> published(const std::string& layer) {
        std::vector<boost::json::object> out;
        for (const auto& r : fake.requestsTo("POST", "/ingest/v1/layers/" + layer + "/partitions")) {
            const auto body = boost::json::parse(r.body);
            for (const auto& p : body.as_object().at("partitions").as_array()) {
                out.push_back(p.as_object());
            }
        }
        return out;
    }
};

TEST_F(WriteEngineTest, PutUploadsUnderAFreshHandleAndGivesTheCommitRecord) {
    auto engine = writeEngine();
    auto p = partitionOf("p1", "ver", streamBlob("payload \xc3\xbc\xe6\x97\xa5"));
    // Empty fields, not missing ones: the commit record must keep that difference.
    p.fields = client::model::IndexFields{};
    p.metadata = client::model::IndexMetadata{{"k", "v"}};
    p.timestamp = 42;
    p.additionalMetadata = "never committed";
    const auto commit = await(engine->put(p));
    EXPECT_EQ(commit.partition, "p1");
    EXPECT_EQ(commit.layer, "ver");
    EXPECT_EQ(commit.dataHandle.size(), 36u);
    EXPECT_EQ(stored.at("/blob/v1/layers/ver/data/" + commit.dataHandle), "payload \xc3\xbc\xe6\x97\xa5");
    EXPECT_EQ(commit.checksum, sha256("payload \xc3\xbc\xe6\x97\xa5"));
    EXPECT_EQ(commit.crc, crc32c("payload \xc3\xbc\xe6\x97\xa5"));
    // Counted in bytes, not characters: 8 for "payload " with its space, then 2 and 3 for the two
    // last letters, makes 13.
    EXPECT_EQ(commit.dataSize, 13);
    EXPECT_EQ(commit.timestamp, 42);
    EXPECT_EQ(commit.metadata, p.metadata);
    EXPECT_EQ(commit.fields, p.fields);

    // A partition's own values win over the upload's; a second put gets another handle.
    auto own = partitionOf("p1", "ver", bytesBlob("x"));
    own.checksum = "given-digest";
    own.crc = "given-crc";
    // Deliberately wrong for a payload of one byte, so a size measured by the engine could not
    // pass for the given one.
    own.dataSize = 99;
    const auto second = await(engine->put(own));
    EXPECT_NE(second.dataHandle, commit.dataHandle);
    EXPECT_EQ(second.checksum, std::optional<std::string>("given-digest"));
    EXPECT_EQ(second.crc, std::optional<std::string>("given-crc"));
    EXPECT_EQ(second.dataSize, 99);
}

TEST_F(WriteEngineTest, PutIsCompressedForCompressedLayersUnlessRawDataIsForced) {
    // The loopback server inflates gzip bodies once: what it stores is the text exactly when the bytes sent were
    // compressed once. Raw data is given already in its stored (compressed) form and is sent as it is.
    const std::string text(10, 'z');
    const auto zipped = GZip::compress(bytesOf(text));
    // Without raw data the engine gets the plain text and must compress it; with it, the engine
    // gets the gzip bytes and must leave them alone. A second compression would make the single
    // inflation at the server yield gzip bytes instead of the text.
    for (const bool raw : {false, true}) {
        auto settings = engineSettings();
        settings.forceRawData = raw;
        fake.clearRecords();
        const auto commit = await(
            writeEngine(settings)->put(partitionOf("p", "zip", raw ? bytesBlob(bytesText(zipped)) : bytesBlob(text))));
        EXPECT_EQ(stored.at("/blob/v1/layers/zip/data/" + commit.dataHandle), text) << raw;
        const auto puts = fake.requestsTo("PUT", "/blob/v1/layers/zip/data/" + commit.dataHandle);
        ASSERT_EQ(puts.size(), 1u);
        // The header is needed in both modes, as the bytes sent are compressed either way.
        EXPECT_EQ(puts[0].header("Content-Encoding").value_or("none"), "gzip") << raw;
        // The recorded size is that of the payload as handed in: 10 for the plain text although
        // fewer or more bytes travel, and the compressed length for raw data.
        EXPECT_EQ(commit.dataSize, raw ? static_cast<std::int64_t>(zipped.size()) : 10) << raw;
    }
}

TEST_F(WriteEngineTest, PutChecksThrowAtTheCallBeforeAnyRequest) {
    auto engine = writeEngine();
    const std::string missing = (home.path() / "missing.bin").string();
    EXPECT_EQ(thrown([&] { engine->put(partitionOf("p", "ver", NewPartition::FileBlob{missing})); }),
              "requirement failed: data file must exist, [" + missing + "] not found");
    EXPECT_EQ(thrown([&] { engine->put(partitionOf("p", "nope", bytesBlob("x"))); }),
              "Layer [nope] was not found in catalog configuration for catalog zri:ostrel:data:::demo");
    // The slash is outside the allowed characters. A generated handle is checked like this before
    // it becomes part of an upload path.
    auto badIds = writeEngine(engineSettings(), std::make_shared<FixedIds>("bad/handle"));
    EXPECT_EQ(thrown([&] { badIds->put(partitionOf("p", "ver", bytesBlob("x"))); }),
              "requirement failed: DataHandle may only contain a-z, A-Z-, 0-9, . and '-' characters on "
              "[bad/handle] for layer [ver] and partition [p].");
    // The payload is left empty on purpose: the layer name has to be refused before the bytes
    // matter.
    EXPECT_EQ(thrown([&] { engine->blobChecksum("nope", NewPartition::ByteArrayData{}); }),
              "Layer [nope] was not found in catalog configuration for catalog zri:ostrel:data:::demo");
    EXPECT_TRUE(dataRequests().empty());
}

TEST_F(WriteEngineTest, PayloadsStreamInChunksOf8192Bytes) {
    const std::string text(20000, 'q');
    const auto file = home.write("data.bin", text);
    struct Case {
        std::string name;
        NewPartition::Blob blob;
        std::vector<std::size_t> chunks;
    };
    // Files and streams are cut at 8192: 20000 is 8192 + 8192 + 3616. Bytes already in memory pass
    // as one chunk whatever their length, and a source keeps its own chunks, here 2 and 1.
    const std::vector<Case> cases = {
        {"file", NewPartition::FileBlob{file}, {8192, 8192, 3616}},
        {"stream", streamBlob(text), {8192, 8192, 3616}},
        {"bytes", bytesBlob(text), {20000}},
        {"source",
         NewPartition::SourceBlob{std::make_shared<base::runtime::MemorySource>(
             std::vector<base::runtime::Chunk>{bytesOf("ab"), bytesOf("c")})},
         {2, 1}},
    };
    for (const auto& c : cases) {
        auto source = WriteEngineImpl::dataAsSource(c.blob);
        // Pulls until next() gives no chunk; a trailing empty chunk would show up as an extra size
        // of 0.
        std::vector<std::size_t> sizes;
        while (auto chunk = source->next()) sizes.push_back(chunk->size());
        EXPECT_EQ(sizes, c.chunks) << c.name;
    }
}

TEST_F(WriteEngineTest, LayerDigestAndCrcFollowTheLayersAlgorithms) {
    auto engine = writeEngine();
    const NewPartition::BufferedBlob blob =
        NewPartition::ByteArrayData{std::make_shared<const facade::newpartition::Bytes>(bytesOf("abc"))};
    EXPECT_EQ(await(engine->blobChecksum("str", blob)), sha256("abc"));
    EXPECT_EQ(await(engine->blobCrc("str", blob)), crc32c("abc"));
    // A layer without algorithms gives an empty result and not a failure, so callers must be ready
    // for no value.
    EXPECT_EQ(await(engine->blobChecksum("plain", blob)), std::nullopt);
    EXPECT_EQ(await(engine->blobCrc("plain", blob)), std::nullopt);
}

TEST_F(WriteEngineTest, PublishCarriesPayloadsBelowTheEmbeddedMaximumInlineAndUploadsTheRest) {
    const std::int64_t max = ext().maxEmbeddedPayloadSizeForStreamLayer();
    // Stops the test if the configured limit moves, as the payload sizes below are derived from
    // it.
    ASSERT_EQ(max, 1'024'000);
    // The two sides of the limit: 1,023,999 bytes still go inline, while exactly 1,024,000 are
    // uploaded.
    const std::string below(static_cast<std::size_t>(max - 1), 'b');
    const std::string at(static_cast<std::size_t>(max), 'a');
    // One letter of two bytes, with the size given by the partition itself; unlike a missing size,
    // a given one is expected in the published record.
    auto withSize = partitionOf("small", "str", bytesBlob("\xc3\xbc"));
    withSize.dataSize = 2;
    auto given = partitionOf("given", "str", bytesBlob("g"));
    given.checksum = "own";
    given.crc = "own-crc";
    const std::vector<NewPartition> input = {
        partitionOf("below", "str", bytesBlob(below)),
        partitionOf("at", "str", bytesBlob(at)),
        partitionOf("stream", "str", streamBlob("tiny")),  // never buffered: always uploaded
        withSize,
        given,
        partitionOf("bare", "plain", bytesBlob("no algorithms"))};
    EXPECT_EQ(failure(writeEngine()->publish(std::make_shared<NewPartitionList>(input))), "no failure");

    // Keyed by partition id because the records are spread over two layers; order is not looked at
    // here.
    std::map<std::string, boost::json::object> byId;
    for (const auto& layer : {"str", "plain"}) {
        for (auto& p : published(layer)) byId[std::string(p.at("partition").as_string())] = p;
    }
    // Must hold before the lookups below: operator[] would silently add an empty object for a
    // partition that was never published.
    ASSERT_EQ(byId.size(), input.size());
    auto inlineData = [&](const std::string& id) {
        return bytesText(base::text::base64Decode<std::vector<std::byte>>(std::string(byId[id].at("data").as_string()),
                                                                          base::text::Base64Rules{}));
    };
    EXPECT_EQ(inlineData("below"), below);
    EXPECT_EQ(byId["below"].at("checksum").as_string(), sha256(below));
    EXPECT_EQ(byId["below"].at("crc").as_string(), crc32c(below));
    EXPECT_FALSE(byId["below"].contains("dataSize"));  // the engine computes no size for inline records
    // These two carry a handle in place of data, and the handle must lead to the full payload in
    // the fixture's map.
    for (const std::string id : {"at", "stream"}) {
        EXPECT_FALSE(byId[id].contains("data")) << id;
        const std::string handle(byId[id].at("dataHandle").as_string());
        EXPECT_EQ(stored.at("/blob/v1/layers/str/data/" + handle), id == "at" ? at : "tiny");
    }
    EXPECT_EQ(inlineData("small"), "\xc3\xbc");
    EXPECT_EQ(byId["small"].at("dataSize").as_int64(), 2);
    EXPECT_EQ(byId["given"].at("checksum").as_string(), "own");
    EXPECT_EQ(byId["given"].at("crc").as_string(), "own-crc");
    // The keys must be missing altogether for a layer without algorithms, not present with a null
    // value.
    EXPECT_FALSE(byId["bare"].contains("checksum"));
    EXPECT_FALSE(byId["bare"].contains("crc"));
}

TEST_F(WriteEngineTest, PublishKeepsInputOrderWhateverOrderUploadsFinishIn) {
    // The first upload is held until every other partition's upload has arrived.
    std::condition_variable changed;
    int puts = 0;
    // Streams and inline partitions alternate, so 8 means 16 partitions, within the 20 that may be
    // in preparation. With 11 or more the last stream could fall outside the window while the
    // first upload is held, and the wait below would run into its time limit.
    const int n = 8;
    fake.onPrefix("PUT", "/blob/v1/layers/str/data/", [&](const RecordedRequest&) {
        std::unique_lock lock(mutex);
        // "First" means first to arrive, whichever partition it belongs to. The counter is changed
        // only under the fixture's mutex.
        const bool first = puts++ == 0;
        changed.notify_all();
        // Waiting gives up the mutex, so the other handlers can get in and count themselves.
        if (first) changed.wait_for(lock, std::chrono::seconds(30), [&] { return puts >= n; });
        return Reply::json("", 200);
    });
    std::vector<NewPartition> input;
    for (int i = 0; i < n; ++i) {
        input.push_back(partitionOf("p" + std::to_string(i), "str", streamBlob("s" + std::to_string(i))));
        // Needs no upload and is therefore ready at once: without ordering it would overtake the
        // streams around it.
        input.push_back(partitionOf("i" + std::to_string(i), "str", bytesBlob("inline")));
    }
    EXPECT_EQ(failure(writeEngine()->publish(std::make_shared<NewPartitionList>(input))), "no failure");
    // Only the stream payloads are uploaded, one request each.
    EXPECT_EQ(puts, n);
    std::vector<std::string> ids;
    for (const auto& p : published("str")) ids.emplace_back(p.at("partition").as_string());
    std::vector<std::string> expected;
    for (const auto& p : input) expected.push_back(p.partition);
    EXPECT_EQ(ids, expected);
}

// Counts the partitions pulled from it.
class CountingInput final : public NewPartitionSource {
public:
    explicit CountingInput(int total) : total_(total) {}
    // Counting and building the partition both happen under the lock, so the id and the special
    // first payload match the count. The end is reported without raising it.
    std::optional<NewPartition> next() override {
        std::lock_guard lock(mutex);
        if (pulled == total_) return std::nullopt;
        ++pulled;
        changed.notify_all();
        // The first partition's bytes tell its upload from the others'.
        return partitionOf("p" + std::to_string(pulled), "str", streamBlob(pulled == 1 ? "first" : "x"));
    }
    // Shared with the upload handler of the window test, which waits here for the count to rise.
    std::mutex mutex;
    std::condition_variable changed;
    int pulled = 0;

private:
    int total_;
};

TEST_F(WriteEngineTest, AtMostTwentyPartitionsAreInPreparation) {
    // More than twice the window of 20, so the input cannot run out while the first upload is
    // held.
    auto input = std::make_shared<CountingInput>(45);
    std::atomic<int> pulledWhileTheFirstWasHeld{-1};
    std::atomic<bool> held{false};
    // The first partition's upload is held (the uploads run side by side, so it need not be the first to arrive):
    // while it is, the window ends at the twentieth partition.
    fake.onPrefix("PUT", "/blob/v1/layers/str/data/", [&](const RecordedRequest& request) {
        // The body is compared first, so other uploads never set the flag. Once it is set, a
        // repeated request with the same body would be answered without waiting.
        if (request.body == "first" && !held.exchange(true)) {
            std::unique_lock lock(input->mutex);
            // The mutex is free during the wait, which lets next() go on pulling. If fewer than 20
            // are pulled, the wait ends after 30 seconds and the recorded count fails the test.
            input->changed.wait_for(lock, std::chrono::seconds(30), [&] { return input->pulled >= 20; });
            pulledWhileTheFirstWasHeld = input->pulled;
        }
        return Reply::json("", 200);
    });
    EXPECT_EQ(failure(writeEngine()->publish(input)), "no failure");
    EXPECT_EQ(pulledWhileTheFirstWasHeld, 20);
    // All 45 must arrive once the held upload is released: the window delays partitions but drops
    // none.
    EXPECT_EQ(published("str").size(), 45u);
}

TEST_F(WriteEngineTest, EncodersGetEveryPayloadKindAndTheirBytesAreWhatIsWritten) {
    auto encoder = std::make_shared<UpperEncoder>();
    const auto file = home.write("msg.json", "{\"text\":\"file \xc3\xbc\"}");
    const std::vector<NewPartition> input = {partitionOf("f", "str", NewPartition::FileBlob{file}),
                                             partitionOf("s", "str", streamBlob("from stdin")),
                                             partitionOf("b", "str", bytesBlob("bytes"))};
    auto engine = writeEngine();
    EXPECT_EQ(failure(engine->publish(std::make_shared<NewPartitionList>(input), encoder)), "no failure");
    // The order of the kinds equals the order of the input, so publish has to call the encoder
    // partition by partition in that order.
    EXPECT_EQ(encoder->kinds, (std::vector<std::string>{"file", "stream", "bytes"}));
    std::vector<std::string> data;
    for (const auto& p : published("str")) {
        ASSERT_TRUE(p.contains("data"));  // encoded bytes are buffered: a stream's small payload goes inline
        data.push_back(bytesText(base::text::base64Decode<std::vector<std::byte>>(std::string(p.at("data").as_string()),
                                                                                  base::text::Base64Rules{})));
    }
    // The accented letter keeps its two bytes, as the encoder changes only ASCII letters here.
    EXPECT_EQ(data, (std::vector<std::string>{"{\"TEXT\":\"FILE \xc3\xbc\"}", "FROM STDIN", "BYTES"}));

    // The same encoder on put: the stored bytes must be the encoded ones, although the partition
    // names a file.
    const auto commit = await(engine->put(partitionOf("p", "ver", NewPartition::FileBlob{file}), encoder));
    EXPECT_EQ(stored.at("/blob/v1/layers/ver/data/" + commit.dataHandle), "{\"TEXT\":\"FILE \xc3\xbc\"}");
}

TEST_F(WriteEngineTest, AFailingEncoderOrUnknownLayerFailsThePublication) {
    class Refusing final : public converters::PartitionEncoder {
    public:
        NewPartition encode(const NewPartition&) const override {
            // This text has to reach the caller unchanged through the future.
            throw std::invalid_argument("cannot convert this payload");
        }
    };
    auto engine = writeEngine();
    EXPECT_EQ(failure(engine->publish(std::make_shared<NewPartitionList>(
                                          std::vector<NewPartition>{partitionOf("a", "str", bytesBlob("x"))}),
                                      std::make_shared<Refusing>())),
              "cannot convert this payload");
    // Unlike put, which throws at the call for an unknown layer, publish reports it through the
    // future.
    EXPECT_EQ(failure(engine->publish(std::make_shared<NewPartitionList>(
                  std::vector<NewPartition>{partitionOf("a", "nope", bytesBlob("x"))}))),
              "Layer [nope] was not found in catalog configuration for catalog zri:ostrel:data:::demo");
    // The refused partition must not reach the stream layer in its unencoded form.
    EXPECT_TRUE(published("str").empty());
}

}  // namespace
}  // namespace ostrel::platform::data::client::engine::testing
