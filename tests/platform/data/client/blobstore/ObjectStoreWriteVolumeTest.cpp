/*
 * Checks how the object store write volume turns copies and puts into HTTP calls: one request for
 * small content, a multipart upload for larger content. The fixture scripts the whole multipart
 * exchange: the start hands out token T1, each part post is recorded as a copy or an upload, and
 * `completion` reads back the body of the closing PUT. The server callbacks and the tests share
 * the recorded lists, so a test reads them only after `drive` has ended the call. Parts may arrive
 * in any order, but the completion must name them in ascending order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/blobstore/objectstore/ObjectStoreWriteVolume.h"
#include "platform/data/client/service/blobstore/BlobServiceFixture.h"

namespace ostrel::platform::data::client::testing {
namespace {

using namespace blobstore;
using namespace blobstore::objectstore;
using support::RecordedRequest;
using support::Reply;

// Blob v2 scripted on the fake platform: a source object of `sourceSize` bytes, token multipart, part copies that
// check their Range header, and a completion that records the part numbers it receives.
struct ObjectStoreWriteVolumeTest : BlobServiceFixture {
    // Guards the two lists below while the part handler fills them, since parts can be in flight
    // at the same time.
    std::mutex mutex;
    // Size that the HEAD reply reports for `src`. The handler reads it on each request, so a test
    // can change it between copies.
    std::int64_t sourceSize = 0;
    // Part number, colon and Range header of each part copy, such as `1:bytes=0-3`.
    std::vector<std::string> copyRanges;
    // Numbers of the parts sent without a Range header, in order of arrival.
    std::vector<std::string> uploadedNumbers;

    void SetUp() override {
        BlobServiceFixture::SetUp();
        fake.on("HEAD", "/blob/v2/layers/l1/keys/src", [this](const RecordedRequest&) {
            Reply r = Reply::text("", 200, "");
            r.contentType = std::nullopt;
            r.headers = {{"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"},
                         {"Content-Length", std::to_string(sourceSize)}};
            return r;
        });
        // Takes the single PUT of a key, whether it is an upload or a server-side copy. The
        // trailing slash matters: `keysMultipart/` does not begin with `keys/`, so multipart calls
        // still reach their own handlers.
        fake.onPrefix("PUT", "/blob/v2/layers/l1/keys/", [](const RecordedRequest&) { return Reply::json("", 200); });
        fake.onPrefix("POST", "/blob/v2/layers/l1/keys/",
                      [](const RecordedRequest&) { return Reply::json("{\"multipartToken\":\"T1\"}"); });
        fake.on("POST", "/blob/v2/layers/l1/keysMultipart/T1/parts", [this](const RecordedRequest& r) {
            std::lock_guard lock(mutex);
            auto n = queryParam(r.query, "partNumber");
            if (r.header("Range")) {
                copyRanges.push_back(n + ":" + *r.header("Range"));
            } else {
                uploadedNumbers.push_back(n);
            }
            // The id is made from the part number, so the completion body shows whether each
            // number kept its own id.
            Reply p = Reply::json("{\"id\":\"id" + n + "\"}");
            p.exactBody = true;
            return p;
        });
        fake.on("PUT", "/blob/v2/layers/l1/keysMultipart/T1", Reply::json("", 200));
        fake.on("GET", "/blob/v2/layers/l1/keysMultipart/T1", Reply::json("{\"status\":\"completed\"}"));
    }

    // Tiny values for `buffer`, the part size in bytes, and for `threshold` let a few bytes of
    // content take the multipart path.
    std::shared_ptr<ObjectStoreWriteVolume> volume(std::int32_t buffer, std::int32_t threshold,
                                                   std::int32_t parallelism = 2) {
        // Lends the handler without giving up ownership: the fixture frees it, so this deleter
        // must not.
        auto h = std::shared_ptr<HttpHandler>(handler.get(), [](HttpHandler*) {});
        auto ext = std::make_shared<BlobstoreClientExt>(buffer, threshold, parallelism,
                                                        RetryPolicyType::NormalRetryType, ctx, h);
        auto service = std::make_shared<service::blobstore::DefaultObjectStoreService>(catalog, settings(), h, ctx);
        return std::make_shared<ObjectStoreWriteVolume>(ObjectStoreWriteVolumeConfiguration{catalog, "demo", "l1", {}},
                                                        std::nullopt, ext, service);
    }

    // Body of the first completing PUT since the records were last cleared, or an empty string if
    // there was none.
    std::string completion() {
        for (auto& r : fake.requests()) {
            if (r.method == "PUT" && r.path == "/blob/v2/layers/l1/keysMultipart/T1") return r.body;
        }
        return "";
    }
};

TEST_F(ObjectStoreWriteVolumeTest, CopiesAtTheThresholdAndAbove) {
    struct Case {
        std::int32_t threshold;
        std::int64_t size;
        std::vector<std::string> ranges;  // empty: one server-side copy
    };
    // A size equal to the threshold is still one copy. One byte more is split into ranges of
    // threshold size with inclusive ends: 5 bytes at threshold 4 give 0-3 and 4-4. An empty source
    // has no range to copy, so it goes as one server-side copy even at threshold 0.
    const std::vector<Case> cases{
        {4, 4, {}},
        {4, 5, {"1:bytes=0-3", "2:bytes=4-4"}},
        {4, 0, {}},
        {0, 0, {}},
        // A threshold of 0 never splits into empty segments: the parts take the buffer size.
        {0, 10, {"1:bytes=0-5", "2:bytes=6-9"}},
    };
    for (const auto& c : cases) {
        // Both records must be emptied for each case: `fake` holds the requests, while
        // `copyRanges` belongs to the fixture and would keep the ranges of the case before.
        fake.clearRecords();
        copyRanges.clear();
        sourceSize = c.size;
        auto f = drive(volume(6, c.threshold)->copyObjectStoreBlob("dst", "src"));
        ASSERT_FALSE(f.error()) << failureText(f.error());
        // The part copies run in parallel: they reach the server in any order.
        auto ranges = copyRanges;
        // The sort is by text, which matches part order only while part numbers have one digit:
        // `10:` would come before `2:`.
        std::sort(ranges.begin(), ranges.end());
        EXPECT_EQ(ranges, c.ranges) << c.threshold << "/" << c.size;
        bool serverCopy = false;
        for (auto& r : fake.requests()) {
            if (r.method == "PUT" && r.path == "/blob/v2/layers/l1/keys/dst") {
                // The `source` parameter is what marks this PUT as a copy made by the server.
                serverCopy = queryParam(r.query, "source") == "src";
            }
        }
        EXPECT_EQ(serverCopy, c.ranges.empty()) << c.threshold << "/" << c.size;
        if (!c.ranges.empty()) {
            EXPECT_EQ(completion(), "{\"parts\":[{\"number\":1,\"id\":\"id1\"},{\"number\":2,\"id\":\"id2\"}]}");
        }
    }
}

TEST_F(ObjectStoreWriteVolumeTest, ManyCopiedPartsCompleteInPartOrder) {
    // 101 bytes at threshold 4 make 25 full ranges and a last one of a single byte, so 26 parts.
    // Numbers of two digits also reveal a completion sorted as text, which would put 10 before 2.
    sourceSize = 4 * 25 + 1;
    auto f = drive(volume(6, 4)->copyObjectStoreBlob("dst", "src"));
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(copyRanges.size(), 26u);
    std::string expected = "{\"parts\":[";
    for (int i = 1; i <= 26; ++i) {
        expected += (i > 1 ? "," : "") + std::string("{\"number\":") + std::to_string(i) + ",\"id\":\"id" +
                    std::to_string(i) + "\"}";
    }
    EXPECT_EQ(completion(), expected + "]}");
    // A range size of 0 could never advance through the content, so it is refused, while empty
    // content simply gives no ranges.
    EXPECT_THROW(ObjectStoreWriteVolume::copyRangeSplitBy(10, 0), std::invalid_argument);
    EXPECT_TRUE(ObjectStoreWriteVolume::copyRangeSplitBy(0, 4).empty());
}

TEST_F(ObjectStoreWriteVolumeTest, PutSingleOrPartsNumberedFromThree) {
    // Parts of 4 bytes with a threshold of 12. Unlike a copy, a put of exactly the threshold size
    // is already split, as the 12 bytes below show.
    auto v = volume(4, 12);
    auto small = drive(v->putObjectStoreBlob(
        "k",
        std::make_unique<base::runtime::MemorySource>(std::vector<base::runtime::Chunk>{base::runtime::toChunk("x")}),
        std::nullopt, false));
    ASSERT_FALSE(small.error());
    EXPECT_TRUE(uploadedNumbers.empty());
    auto big = drive(v->putObjectStoreBlob(
        "k", std::make_unique<base::runtime::MemorySource>(base::runtime::toChunk(std::string(12, 'b')), 5),
        std::string("text/plain"), false));
    ASSERT_FALSE(big.error()) << failureText(big.error());
    auto numbers = uploadedNumbers;  // parts travel in parallel: their arrival order is not fixed
    std::sort(numbers.begin(), numbers.end());
    // Part index i, counted from 1, has two numbers, 2i + 1 and 2i + 2, the second being for a
    // retry. Indices 1, 2 and 3 therefore send 3, 5 and 7 when the first attempt succeeds.
    EXPECT_EQ(numbers, (std::vector<std::string>{"3", "5", "7"}));
    EXPECT_EQ(
        completion(),
        "{\"parts\":[{\"number\":3,\"id\":\"id3\"},{\"number\":5,\"id\":\"id5\"},{\"number\":7,\"id\":\"id7\"}]}");
    // The returned future has already failed, so it is not driven, and the null source plays no
    // part.
    auto blob = v->putBlob("h", nullptr, true);
    try {
        std::rethrow_exception(blob.error());
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "This api is not implemented for given layer: l1");
    }
}

// Threshold 0 sends the content down the multipart path. Parallelism 1 keeps one part in flight at
// a time, so the 4999 good parts have arrived before the next one fails, which the exact count
// below needs.
TEST_F(ObjectStoreWriteVolumeTest, TheFiveThousandthPartChunkFailsThePut) {
    // Parts of one byte: chunks 0 to 4998 (indices 1 to 4999) upload with part numbers 3 to 9999; chunk 4999 (index
    // 5000, part numbers 10001 and 10002) fails the put, and nothing is completed.
    auto f = drive(volume(1, 0, 1)->putObjectStoreBlob(
        "k", std::make_unique<base::runtime::MemorySource>(base::runtime::toChunk(std::string(5000, 'b')), 64),
        std::string("application/octet-stream"), false));
    try {
        std::rethrow_exception(f.error());
    } catch (const DataClientNonRetriableException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The maximum number of parts 10000 is exceeded. Try to send bigger parts.The part size can be "
                  "configured via ostrel.platform.data-client.blobstore.upload-buffer-size.");
    }
    std::set<int> indices;  // a part retried after a slow answer may show both its numbers
    int highest = 0;
    for (const auto& n : uploadedNumbers) {
        // Undoes the numbering: in integer division 3 and 4 both give 1, and 9999 and 10000 both
        // give 4999.
        indices.insert((std::stoi(n) - 1) / 2);
        highest = std::max(highest, std::stoi(n));
    }
    EXPECT_EQ(indices.size(), 4999u);
    EXPECT_EQ(*indices.begin(), 1);
    EXPECT_EQ(*indices.rbegin(), 4999);
    // A bound and not an equality, because a retry of index 4999 would carry 10000 instead of
    // 9999.
    EXPECT_LE(highest, 10000);
    EXPECT_TRUE(completion().empty());
}

TEST_F(ObjectStoreWriteVolumeTest, AContentTypeThatDoesNotParseIsSentAsOctetStream) {
    // A type that does not parse is replaced, not refused, so the put still succeeds; one that
    // parses is sent unchanged, parameters included. The last case holds a line break, which would
    // end the header line and begin another one if it were sent as given.
    struct Case {
        std::optional<std::string> given;
        std::string sent;
    } cases[] = {
        {std::nullopt, "application/octet-stream"},
        {std::string("text/plain; charset=UTF-8"), "text/plain; charset=UTF-8"},
        {std::string("plain text"), "application/octet-stream"},
        {std::string("text/plain\r\nX-Injected: 1"), "application/octet-stream"},
    };
    // One byte stays below the threshold of 12, so the type travels on the single PUT that the
    // loop looks for.
    auto v = volume(4, 12);
    for (const auto& c : cases) {
        fake.clearRecords();
        auto f = drive(v->putObjectStoreBlob("k",
                                             std::make_unique<base::runtime::MemorySource>(
                                                 std::vector<base::runtime::Chunk>{base::runtime::toChunk("x")}),
                                             c.given, false));
        ASSERT_FALSE(f.error()) << failureText(f.error());
        // Stays empty if no such PUT was recorded, and the comparison then fails.
        std::optional<std::string> sent;
        for (auto& r : fake.requests()) {
            if (r.method == "PUT" && r.path == "/blob/v2/layers/l1/keys/k") sent = r.header("Content-Type");
        }
        EXPECT_EQ(sent, c.sent) << c.given.value_or("(none)");
    }
    EXPECT_EQ(ObjectStoreWriteVolume::contentTypeOrDefault(std::string("a/b")), "a/b");
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
