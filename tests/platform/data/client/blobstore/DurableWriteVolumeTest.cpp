/*
 * Exercises blob uploads through the durable write volume against a scripted blob service. The
 * fixture's put streams generated letters from a counting source, and the server handlers record
 * each part, the bytes acknowledged and the status calls. Tests compare these records with the
 * returned metadata to check the choice between single and multipart upload, part numbering,
 * retries, checksums and the memory bound. Handlers share the fixture's fields under its mutex, so
 * a test that puts more than once resets the fields it reads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <span>

#include "platform/data/client/blobstore/durable/DurableWriteVolume.h"
#include "platform/data/client/service/blobstore/BlobServiceFixture.h"
#include "platform/data/client/utils/Retrier.h"

namespace ostrel::platform::data::client::testing {
namespace {

using namespace blobstore;
using namespace blobstore::durable;
using base::runtime::Chunk;
using support::RecordedRequest;
using support::Reply;

// Hands out `total` bytes in chunks of `chunk` and counts how many it has handed out.
class CountedSource final : public base::runtime::Source {
public:
    // Keeps a reference to the counter, which must outlive the source. The counter adds up over
    // all sources that share it.
    CountedSource(std::size_t total, std::size_t chunk, std::atomic<std::size_t>& pulled)
        : total_(total), chunk_(chunk), pulled_(pulled) {}
    // The alphabet runs on across chunks, so the bytes equal letters(total) whatever the chunk
    // size. With total 12 and chunk 5 the calls give 5, 5 and 2 bytes and then nullopt; with total
    // 0 the first call ends the source.
    std::optional<Chunk> next() override {
        if (given_ == total_) return std::nullopt;
        auto n = std::min(chunk_, total_ - given_);
        Chunk c(n);
        for (std::size_t i = 0; i < n; ++i) c[i] = static_cast<std::byte>('a' + (given_ + i) % 26);
        given_ += n;
        // Counted at the moment of handing out. The counter is atomic because the server's handler
        // reads it while the upload is still pulling.
        pulled_ += n;
        return c;
    }

private:
    std::size_t total_, chunk_, given_ = 0;
    std::atomic<std::size_t>& pulled_;
};

// The expected content of a CountedSource with n bytes.
std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

// Blob v1 scripted on the fake platform: a multipart start whose links point back to it, parts answered with an
// ETag (or failing once when listed in `failOnce`), a completion, and a status sequence.
struct DurableWriteVolumeTest : BlobServiceFixture {
    // Guards the fields below that the handlers change. The atomic counter is written by the
    // source without it.
    std::mutex mutex;
    std::set<int> failOnce;
    std::set<int> failed;
    // Played one per status call, with the last one repeated. The list must not be empty.
    std::vector<std::string> statuses{"completed"};
    std::size_t statusCalls = 0;
    // Keyed by part number, so iterating gives the parts in blob order even when they arrived out
    // of order.
    std::map<int, std::string> parts;
    std::atomic<std::size_t> pulled{0};
    std::size_t acknowledged = 0;
    std::size_t peakHeld = 0;

    void SetUp() override {
        // The base must be set up first, because the links in the multipart answer are built from
        // the fake server's address.
        BlobServiceFixture::SetUp();
        const std::string u = fake.url();
        fake.on("PUT", "/blob/v1/layers/l1/data/h1", Reply::json("", 200));
        fake.on("POST", "/blob/v1/layers/l1/data/h1/multiparts",
                Reply::json("{\"links\":{\"uploadPart\":{\"href\":\"" + u +
                            "/up/1\",\"method\":\"PUT\"},\"complete\":{\"href\":\"" + u +
                            "/up/1/done\",\"method\":\"PUT\"},\"status\":{\"href\":\"" + u +
                            "/up/1/status\",\"method\":\"GET\"},\"delete\":{\"href\":\"" + u +
                            "/up/1\",\"method\":\"DELETE\"}}}"));
        fake.on("PUT", "/up/1", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            // Measured as a part arrives, before it counts as acknowledged, so the part itself is
            // included. With 20 bytes pulled and 4 acknowledged, 16 are held.
            peakHeld = std::max(peakHeld, pulled.load() - acknowledged);
            int n = std::stoi(queryParam(r.query, "partNumber"));
            // A listed number fails on its first arrival only. The failed attempt stores no body
            // and acknowledges nothing, so its bytes still count as held.
            if (failOnce.count(n) && !failed.count(n)) {
                failed.insert(n);
                return Reply::text("try again", 500);
            }
            parts[n] = r.body;
            acknowledged += r.body.size();
            Reply p = Reply::json("", 200);
            // The quotes belong to the ETag value. They come back escaped in the completion body.
            p.headers = {{"ETag", "\"e" + std::to_string(n) + "\""}};
            return p;
        });
        fake.on("PUT", "/up/1/done", Reply::json("", 204));
        fake.on("GET", "/up/1/status", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            // For {"pending", "failed"} the calls get pending, failed, failed and so on. The
            // counter keeps rising past the end of the list, so it still tells the number of
            // calls.
            auto s = statuses[std::min(statusCalls++, statuses.size() - 1)];
            return Reply::json("{\"status\":\"" + s + "\"}");
        });
    }

    // Builds the settings object straight from numbers. This constructor accepts parts of a few
    // bytes, which keeps the expected part lists short enough to write out.
    std::shared_ptr<DurableWriteVolume> volume(std::int32_t buffer, std::int32_t threshold, std::int32_t parallelism,
                                               std::set<model::Region> regions = {}, bool gzip = false,
                                               std::optional<Timeouts> timeouts = std::nullopt) {
        // The fixture still owns the handler, so the shared pointer must not delete it.
        auto h = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
        auto ext = std::make_shared<BlobstoreClientExt>(buffer, threshold, parallelism,
                                                        RetryPolicyType::NormalRetryType, ctx, h);
        auto service =
            std::make_shared<service::blobstore::DefaultDurableBlobstoreService>(catalog, settings(), h, ctx);
        DurableWriteVolumeConfiguration config{catalog,
                                               "demo",
                                               "l1",
                                               "application/octet-stream",
                                               gzip,
                                               std::string("MD5"),
                                               std::string("CRC-32C"),
                                               std::move(regions)};
        return std::make_shared<DurableWriteVolume>(config, timeouts, ext, service);
    }

    // Streams the given number of bytes and waits for the result. A volume created inside the call
    // expression lives until that expression ends, which is after drive has returned.
    base::runtime::Future<BlobMetadata> put(DurableWriteVolume& v, std::size_t bytes, std::size_t chunk = 5,
                                            bool applyCompression = false) {
        return drive(v.putBlob("h1", std::make_unique<CountedSource>(bytes, chunk, pulled), applyCompression));
    }

    std::size_t count(const std::string& method, const std::string& path) { return fake.count(method, path); }
    // Gives the body of the first completion on record, or an empty string if there was none.
    // Clear the records before a second upload, or the older body is found.
    std::string completionBody() {
        for (auto& r : fake.requests()) {
            if (r.path == "/up/1/done") return r.body;
        }
        return "";
    }
};

TEST_F(DurableWriteVolumeTest, SingleBelowTheThresholdMultipartFromIt) {
    // The threshold of 12 is inclusive: 11 bytes go out in one PUT and 12 bytes as three parts of
    // 4. Part index i is sent as number 2i + 1, which gives 1, 3 and 5.
    struct Case {
        std::size_t bytes;
        bool multipart;
        std::map<int, std::string> parts;
    };
    const auto all = letters(12);
    const std::vector<Case> cases{
        {11, false, {}},
        {12, true, {{1, all.substr(0, 4)}, {3, all.substr(4, 4)}, {5, all.substr(8, 4)}}},
        {0, false, {}},
    };
    for (const auto& c : cases) {
        // Requests and parts pile up over the loop, so both are cleared before the counts of the
        // next case are taken.
        fake.clearRecords();
        parts.clear();
        auto v = volume(4, 12, 2);
        auto f = put(*v, c.bytes);
        ASSERT_FALSE(f.error()) << c.bytes << ": " << failureText(f.error());
        EXPECT_EQ(f.get().size, static_cast<std::int64_t>(c.bytes));
        EXPECT_FALSE(f.get().compressedSize);
        EXPECT_EQ(count("PUT", "/blob/v1/layers/l1/data/h1"), c.multipart ? 0u : 1u) << c.bytes;
        EXPECT_EQ(count("POST", "/blob/v1/layers/l1/data/h1/multiparts"), c.multipart ? 1u : 0u) << c.bytes;
        EXPECT_EQ(parts, c.parts) << c.bytes;
        if (c.multipart) {
            EXPECT_EQ(completionBody(),
                      "{\"parts\":[{\"number\":1,\"etag\":\"\\\"e1\\\"\"},{\"number\":3,\"etag\":\"\\\"e3\\\"\"},"
                      "{\"number\":5,\"etag\":\"\\\"e5\\\"\"}]}");
        } else {
            for (auto& r : fake.requests()) {
                if (r.method == "PUT") {
                    EXPECT_EQ(r.body, letters(c.bytes));
                }
            }
        }
    }
}

TEST_F(DurableWriteVolumeTest, AFailedPartIsRetriedWithItsEvenNumber) {
    // Number 3 is the first attempt of part index 1. Its retry uses the next even number, 2 x 1 +
    // 2 = 4, so the stored parts are 1, 4 and 5.
    failOnce = {3};
    auto f = put(*volume(4, 4, 8), 12, 12);
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(count("POST", "/blob/v1/layers/l1/data/h1/multiparts"), 1u);  // one start for eight parts at once
    std::vector<int> numbers;
    for (auto& [n, body] : parts) numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{1, 4, 5}));
    // The completion must name the number and ETag of the attempt that succeeded, not of the one
    // that failed.
    EXPECT_NE(completionBody().find("{\"number\":4,\"etag\":\"\\\"e4\\\"\"}"), std::string::npos);
}

TEST_F(DurableWriteVolumeTest, StatusPolling) {
    // The comparison is case-sensitive: "Completed" does not end the polling, so a third call is
    // needed.
    statuses = {"pending", "Completed", "completed"};
    auto ok = put(*volume(4, 4, 2), 8);
    ASSERT_FALSE(ok.error()) << failureText(ok.error());
    EXPECT_EQ(statusCalls, 3u);

    statuses = {"pending", "failed"};
    // Without the reset the counter would still be 3 and the first call would get "failed" at
    // once, skipping "pending".
    statusCalls = 0;
    auto failed = put(*volume(4, 4, 2), 8);
    try {
        std::rethrow_exception(failed.error());
    } catch (const DataClientRetriableException& e) {
        EXPECT_EQ(std::string(e.what()), "Upload of blob with h1 failed with status failed");
    }

    // The status never changes, so only the overall limit of 2 s set below can end the polling.
    // The counter needs no reset, since every index falls on the one entry.
    statuses = {"pending"};
    Timeouts t;
    t.durableWriteVolumeOverall = FiniteDuration::seconds(2);
    auto late = put(*volume(4, 4, 2, {}, false, t), 8);
    EXPECT_THROW(std::rethrow_exception(late.error()), Retrier::NoMoreAttemptsException);
}

TEST_F(DurableWriteVolumeTest, RegionsGzipAndChecksums) {
    const std::set<model::Region> two{{"eu", std::nullopt}, {"us", std::nullopt}};
    // One byte is far below the threshold of 30, yet two regions force a multipart upload.
    auto one = put(*volume(4, 30, 2, two), 1);
    ASSERT_FALSE(one.error());
    EXPECT_EQ(count("POST", "/blob/v1/layers/l1/data/h1/multiparts"), 1u);

    fake.clearRecords();
    auto empty = put(*volume(4, 30, 2, two), 0);
    ASSERT_FALSE(empty.error());
    EXPECT_EQ(empty.get().size, 0);
    EXPECT_EQ(count("PUT", "/blob/v1/layers/l1/data/h1"), 1u);  // an empty blob is stored, not only reported

    fake.clearRecords();
    // One region again and a threshold above the data, so the gzip case goes out as a single PUT.
    auto v = volume(1024, 4096, 2, {}, true);
    auto f = drive(v->putBlob("h1",
                              std::make_unique<base::runtime::MemorySource>(
                                  std::vector<Chunk>{base::runtime::toChunk("1234"), base::runtime::toChunk("56789")}),
                              true));
    ASSERT_FALSE(f.error()) << failureText(f.error());
    // Size and both checksums describe the nine bytes before compression, 4 + 5 from two chunks.
    // Only compressedSize refers to what was sent.
    EXPECT_EQ(f.get().size, 9);
    EXPECT_EQ(f.get().crc, "e3069283");
    EXPECT_EQ(f.get().checksum, "25f9e794323b453885f5181f1b624d0b");
    ASSERT_TRUE(f.get().compressedSize);
    auto requests = fake.requests();
    // This local variable hides the fixture's put for the rest of the test.
    auto put = std::find_if(requests.begin(), requests.end(), [](auto& r) { return r.method == "PUT"; });
    ASSERT_NE(put, requests.end());
    EXPECT_EQ(put->header("Content-Encoding"), "gzip");
    EXPECT_EQ(put->body, "123456789");  // inflated by the fake server
    // The announced length is that of the compressed body, although the fake server records the
    // body inflated.
    EXPECT_EQ(static_cast<std::int64_t>(std::stoll(*put->header("Content-Length"))), *f.get().compressedSize);
}

TEST_F(DurableWriteVolumeTest, ConflictBecomesConflictException) {
    // Takes the place of the success reply registered in SetUp. The stored size in the exception
    // is read from contentLength.
    fake.on("PUT", "/blob/v1/layers/l1/data/h1", Reply::json("{\"existingObject\":{\"contentLength\":42}}", 409));
    auto f = put(*volume(4, 30, 2), 3);
    ASSERT_TRUE(f.error());
    try {
        std::rethrow_exception(f.error());
    } catch (const ConflictException& e) {
        EXPECT_EQ(e.dataHandle(), "h1");
        EXPECT_EQ(e.storedSize(), 42);
    }
}

TEST_F(DurableWriteVolumeTest, PayloadHeldStaysWithinTheBound) {
    // 40 parts of 4 bytes at parallelism 2 with a threshold of 12: what the source gave out but the server has not
    // yet acknowledged never passes threshold + (parallelism + 2) x buffer.
    auto f = put(*volume(4, 12, 2), 160, 3);
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(parts.size(), 40u);
    // The bound comes to 12 + 4 x 4 = 28 bytes, well under the 160 of the blob, so an upload that
    // buffered everything would fail here.
    EXPECT_LE(peakHeld, 12u + (2 + 2) * 4u);
    // Makes sure the peak was measured at all; a peak of 0 would meet the bound without proving
    // anything.
    EXPECT_GT(peakHeld, 0u);
}

TEST_F(DurableWriteVolumeTest, ChecksumsAreThoseOfTheWholeBlobAtEveryParallelism) {
    // Folded in from the parts while they are sent, or from the single upload's bytes.
    for (const std::size_t bytes : {0u, 11u, 12u, 161u}) {
        const std::string data = letters(bytes);
        MessageDigestAlgorithm md5("MD5");
        // The expected values come from one update over the whole text, so a part folded in twice,
        // left out or out of order would give a different result.
        md5.update(std::as_bytes(std::span<const char>(data.data(), data.size())));
        CrcDigestAlgorithm crc("CRC-32C");
        crc.update(std::as_bytes(std::span<const char>(data.data(), data.size())));
        const auto checksum = md5.digest();
        const auto crcText = crc.digest();
        for (const int parallelism : {1, 2, 8}) {
            // Parts of an earlier, longer upload would otherwise be joined into this one's text.
            parts.clear();
            auto f = put(*volume(4, 12, parallelism), bytes, 3);
            ASSERT_FALSE(f.error()) << bytes << ": " << failureText(f.error());
            EXPECT_EQ(f.get().checksum, checksum) << bytes << " at " << parallelism;
            EXPECT_EQ(f.get().crc, crcText) << bytes << " at " << parallelism;
            std::string sent;
            for (const auto& [number, body] : parts) sent += body;
            // Below the threshold the data goes out in one PUT and no parts are recorded, so there
            // is nothing to join.
            if (bytes >= 12) {
                EXPECT_EQ(sent, data) << bytes << " at " << parallelism;
            }
        }
    }
}

TEST_F(DurableWriteVolumeTest, ASlowPartDoesNotHoldTheNextParts) {
    // At parallelism 3 the first part is answered only once the fourth has arrived: the fourth goes out as soon as
    // the second or third has ended, not after the first.
    std::condition_variable arrived;
    bool fourthSeen = false;
    bool firstTimedOut = false;
    // Replaces the part handler from SetUp and captures local variables by reference, so the put
    // has to end before they go out of scope.
    fake.on("PUT", "/up/1", [&](const RecordedRequest& r) {
        const int n = std::stoi(queryParam(r.query, "partNumber"));
        std::unique_lock lock(mutex);
        // The fourth part has index 3 and so number 2 x 3 + 1 = 7.
        if (n == 7) {
            fourthSeen = true;
            arrived.notify_all();
        }
        // Waiting releases the mutex, which lets the handlers of the other parts run meanwhile. If
        // the client held the fourth part back until the first was answered, the wait would run
        // its full 20 s and set the flag.
        if (n == 1) firstTimedOut = !arrived.wait_for(lock, std::chrono::seconds(20), [&] { return fourthSeen; });
        parts[n] = r.body;
        Reply p = Reply::json("", 200);
        p.headers = {{"ETag", "\"e" + std::to_string(n) + "\""}};
        return p;
    });
    auto f = put(*volume(4, 4, 3), 20, 4);
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_FALSE(firstTimedOut);
    // 20 bytes make five parts of 4. A sixth entry would mean that a part was stored under both of
    // its numbers.
    EXPECT_EQ(parts.size(), 5u);
}

TEST_F(DurableWriteVolumeTest, PartIndex5000IsRefusedBeforeAnyRequest) {
    // Parts of one byte: indices 0 to 4999 upload with part numbers 1 to 9999; index 5000 (part numbers 10001 and
    // 10002) fails the put, and nothing is completed.
    auto f = put(*volume(1, 0, 1), 5001, 64);
    ASSERT_TRUE(f.error());
    try {
        std::rethrow_exception(f.error());
    } catch (const DataClientNonRetriableException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The maximum number of parts 10000 is exceeded. Try to send bigger parts.The part size can be "
                  "configured via ostrel.platform.data-client.blobstore.upload-buffer-size.");
    }
    std::set<int> indices;  // a part retried after a slow answer may show both its numbers
    // Maps both numbers of a part to one index: 9999 and 10000 both give 4999.
    for (const auto& [number, body] : parts) indices.insert((number - 1) / 2);
    EXPECT_EQ(indices.size(), 5000u);
    EXPECT_EQ(*indices.rbegin(), 4999);
    EXPECT_LE(parts.rbegin()->first, 10000);
    // The parts already sent must not be turned into a blob, so no completion request may follow.
    EXPECT_EQ(count("PUT", "/up/1/done"), 0u);
}

TEST_F(DurableWriteVolumeTest, AContentTypeThatDoesNotParseBuildsNoVolume) {
    auto h = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
    auto ext = std::make_shared<BlobstoreClientExt>(4, 12, 2, RetryPolicyType::NormalRetryType, ctx, h);
    auto service = std::make_shared<service::blobstore::DefaultDurableBlobstoreService>(catalog, settings(), h, ctx);
    // "protobuf" has eight letters and no slash, so the parser reaches the end at position 8,
    // where it expects the '/'.
    DurableWriteVolumeConfiguration config{catalog, "demo", "l1", "protobuf", false, std::nullopt, std::nullopt, {}};
    try {
        // The content type is checked in the constructor, so a bad one is reported before any data
        // is read or sent.
        DurableWriteVolume v(config, std::nullopt, ext, service);
        ADD_FAILURE() << "built";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid content type protobuf: unexpected end of input at position 8, expected '/'");
    }
    // The same configuration with a valid type, including a parameter, builds without an
    // exception, so the content type alone caused the failure.
    config.contentType = "text/plain; charset=UTF-8";
    EXPECT_NO_THROW(DurableWriteVolume(config, std::nullopt, ext, service));
}

using MpPartCuttingTest = DurableWriteVolumeTest;

TEST_F(MpPartCuttingTest, PartsAreCutAtThePartSizeWhateverTheChunks) {
    // Chunks larger than a part, spanning two parts, equal to it or smaller: every part but the last has the part
    // size, the parts hold the bytes in order, and a part that failed once is sent again with the same bytes.
    struct Case {
        std::int32_t buffer;
        std::size_t chunk;
        std::size_t bytes;
        int parallelism;
    };
    // The first row cuts 37 bytes into nine parts of 4 and one of 1, with chunks of 10 that span
    // parts. In {5, 23, 23, 4} a single chunk holds the whole blob and yields four parts of 5 and
    // one of 3.
    const std::vector<Case> cases{
        {4, 10, 37, 1}, {4, 10, 37, 3}, {4, 4, 16, 2}, {4, 1, 13, 2}, {5, 23, 23, 4}, {3, 7, 50, 8},
    };
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.buffer) + "/" + std::to_string(c.chunk) + "/" +
                               std::to_string(c.bytes) + " at " + std::to_string(c.parallelism);
        parts.clear();
        // Makes the second part fail in each case. The set of numbers that have failed must be
        // cleared as well, or the handler would accept number 3 at once from the second case on.
        failOnce = {3};
        failed.clear();
        auto f = put(*volume(c.buffer, 0, c.parallelism), c.bytes, c.chunk);
        ASSERT_FALSE(f.error()) << at << ": " << failureText(f.error());
        const std::string data = letters(c.bytes);
        const auto size = static_cast<std::size_t>(c.buffer);
        // Rounds up: (37 + 3) / 4 = 10 parts. An exact fit adds no empty part, as (16 + 3) / 4 = 4
        // shows.
        ASSERT_EQ(parts.size(), (c.bytes + size - 1) / size) << at;
        std::size_t index = 0;
        for (const auto& [number, body] : parts) {
            // The second part is stored under 4 after its retry, and (4 - 1) / 2 gives index 1
            // just as 3 would. The check also shows that no index is missing or stored twice.
            EXPECT_EQ((number - 1) / 2, static_cast<int>(index)) << at;
            // substr stops at the end of the data, so the shorter last part needs no case of its
            // own.
            EXPECT_EQ(body, data.substr(index * size, size)) << at << ", part " << number;
            ++index;
        }
        MessageDigestAlgorithm md5("MD5");
        md5.update(std::as_bytes(std::span<const char>(data.data(), data.size())));
        EXPECT_EQ(f.get().checksum, md5.digest()) << at;
        EXPECT_EQ(f.get().size, static_cast<std::int64_t>(c.bytes)) << at;
    }
}

// Hands out `count` empty chunks.
class EmptyChunks final : public base::runtime::Source {
public:
    // The count must not be negative, because next ends the source only on reaching exactly zero.
    explicit EmptyChunks(int count) : left_(count) {}
    std::optional<Chunk> next() override {
        if (left_ == 0) return std::nullopt;
        --left_;
        // An empty chunk is not the end of the data; only nullopt is. The uploader has to keep
        // pulling after it.
        return Chunk();
    }

private:
    int left_;
};

TEST_F(MpPartCuttingTest, EmptyChunksInTwoRegionsStartNoUpload) {
    // Only empty chunks make no part: the empty blob is stored with one PUT and no multipart upload is started.
    const std::set<model::Region> two{{"eu", std::nullopt}, {"us", std::nullopt}};
    // With two regions a single byte already leads to a multipart upload, so the choice must rest
    // on the bytes received and not on the number of chunks.
    auto f = drive(volume(4, 30, 2, two)->putBlob("h1", std::make_unique<EmptyChunks>(3), false));
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(f.get().size, 0);
    EXPECT_EQ(count("POST", "/blob/v1/layers/l1/data/h1/multiparts"), 0u);
    EXPECT_EQ(count("PUT", "/blob/v1/layers/l1/data/h1"), 1u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
