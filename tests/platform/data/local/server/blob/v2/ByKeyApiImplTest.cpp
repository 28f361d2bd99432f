/*
 * Tests how long the by-key blob API remembers multipart uploads, calling it without HTTP over an
 * in-memory catalog. Time comes from a manual clock, so minutes and hours pass at once and the
 * limits can be hit to the millisecond. Completed and cancelled uploads are forgotten after a
 * retention counted from when they finished, while pending ones are given up after a longer time
 * without use. The tests read the number of remembered uploads, ask for tokens that should be
 * gone, and count rows in the catalog.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "base/runtime/Clock.h"
#include "platform/data/local/LocalDbTestSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/MemoryDsMount.h"
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiImpl.h"

namespace {

using namespace ostrel::platform::data::local;
using dataservice::server::blob::v2::ByKeyApiImpl;
using dataservice::server::blob::v2::MultipartCompletePayload;
using NotFound = common::NoSuchElementException;

// A body of `size` zero bytes, with its length announced.
dataservice::server::blob::BodyReader bodyOf(std::size_t size) {
    // The lambda keeps its own copy of the bytes, so the reader stays valid after this function
    // has returned.
    const localdb_test::db::Bytes bytes(size);
    return {[bytes](const dataservice::server::blob::BodyReader::Receiver& receiver) {
                return receiver(bytes.data(), bytes.size());
            },
            size};
}

// Gives each test a catalog "cat" with one objectstore layer "o". The clock and the mount are
// declared before the API because members are initialised in that order and the API is built from
// both.
struct ByKeyApiImplTest : ::testing::Test {
    void SetUp() override {
        auto database = mount->put("cat");
        localdb_test::addLayer(*database, "o", "objectstore");
    }
    std::string start(const std::string& key) {
        return api.startMultipartUploadByKey("cat", "o", key, {"text/plain", std::nullopt}).multipartToken;
    }

    std::shared_ptr<base::runtime::ManualClock> clock = std::make_shared<base::runtime::ManualClock>();
    std::shared_ptr<dataservice::db::MemoryDsMount> mount = std::make_shared<dataservice::db::MemoryDsMount>();
    ByKeyApiImpl api{mount, std::chrono::minutes(10), clock};
};

TEST_F(ByKeyApiImplTest, FinishedUploadsAreForgottenAfterTheRetention) {
    const auto completed = start("a");
    const auto cancelled = start("b");
    const auto pending = start("c");
    api.uploadPartByKey("cat", "o", completed, 1, std::nullopt, std::nullopt, bodyOf(3));
    api.completeMultipartUploadByKey("cat", "o", completed, MultipartCompletePayload{});
    // The first upload finished at minute 0 and the second finishes at minute 5, so with a
    // retention of 10 minutes they run out at different times.
    clock->advance(std::chrono::minutes(5));
    api.cancelMultipartUploadByKey("cat", "o", cancelled);
    EXPECT_EQ(api.uploadEntries(), 3u);

    clock->advance(std::chrono::minutes(5));
    // Minute 10: the completed upload has reached its retention and is dropped, while the
    // cancelled one is 5 minutes old and stays.
    EXPECT_EQ(api.uploadEntries(), 2u);
    try {
        api.getMultipartUploadStatusByKey("cat", "o", completed);
        FAIL() << "an expired token";
    } catch (const NotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Multipart token " + completed + " does not exist");
    }
    EXPECT_EQ(api.getMultipartUploadStatusByKey("cat", "o", cancelled).status, "cancelled");
    // The object of the completed upload stays.
    EXPECT_EQ(api.getBlobMetadataByKey("cat", "o", "a").contentLength, 3u);

    clock->advance(std::chrono::hours(5));
    EXPECT_EQ(api.uploadEntries(), 1u);
    EXPECT_THROW(api.cancelMultipartUploadByKey("cat", "o", cancelled), NotFound);
    // A pending upload has not finished: it stays.
    EXPECT_EQ(api.getMultipartUploadStatusByKey("cat", "o", pending).status, "pending");
}

// A pending upload that no request uses for the upload expiry is cancelled: its token is unknown and its stored
// parts are gone. An upload in use stays.
TEST(ByKeyApiImplExpiryTest, AbandonedUploadsAreCancelledAndForgotten) {
    auto clock = std::make_shared<base::runtime::ManualClock>();
    auto mount = std::make_shared<dataservice::db::MemoryDsMount>();
    auto database = mount->put("cat");
    localdb_test::addLayer(*database, "o", "objectstore");
    // Retention is 10 minutes for finished uploads, and the last argument sets one hour for
    // pending uploads that nobody uses.
    ByKeyApiImpl api{mount, std::chrono::minutes(10), clock, std::chrono::hours(1)};
    const auto start = [&](const std::string& key) {
        return api.startMultipartUploadByKey("cat", "o", key, {"text/plain", std::nullopt}).multipartToken;
    };
    const auto abandoned = start("a");
    const auto used = start("b");
    api.uploadPartByKey("cat", "o", abandoned, 1, std::nullopt, std::nullopt, bodyOf(3));
    api.uploadPartByKey("cat", "o", used, 1, std::nullopt, std::nullopt, bodyOf(4));
    const auto storedParts = [&] {
        // Counts the rows of stored parts; together with the open upload rows it shows that giving
        // up an upload also cleans the catalog, not just the memory of the API.
        return localdb_test::count(*database, "SELECT COUNT(*) FROM \"DURABLE_VOLUME_PART\"");
    };
    const auto openUploads = [&] {
        return localdb_test::count(*database, "SELECT COUNT(*) FROM \"DURABLE_VOLUME_OPEN_UPLOAD\"");
    };
    EXPECT_EQ(storedParts(), 2);
    EXPECT_EQ(openUploads(), 2);

    clock->advance(std::chrono::minutes(40));
    // Asking for the status counts as use: from here the hour of this upload starts again at
    // minute 40.
    EXPECT_EQ(api.getMultipartUploadStatusByKey("cat", "o", used).status, "pending");
    clock->advance(std::chrono::minutes(20) - std::chrono::milliseconds(1));
    // One millisecond short of an hour without use, the abandoned upload is still there.
    EXPECT_EQ(api.uploadEntries(), 2u);
    clock->advance(std::chrono::minutes(10));
    // Now the abandoned upload has been idle for almost 70 minutes and goes, while the used one
    // has been idle for just under 30. No other request came in between, so asking for the count
    // is enough to apply the expiry.
    EXPECT_EQ(api.uploadEntries(), 1u);
    EXPECT_EQ(storedParts(), 1);
    EXPECT_EQ(openUploads(), 1);
    EXPECT_THROW(api.getMultipartUploadStatusByKey("cat", "o", abandoned), NotFound);
    EXPECT_THROW(api.completeMultipartUploadByKey("cat", "o", abandoned, MultipartCompletePayload{}), NotFound);
    // The surviving upload still completes with its 4 bytes, so clearing its neighbour did not
    // touch its part.
    api.completeMultipartUploadByKey("cat", "o", used, MultipartCompletePayload{});
    EXPECT_EQ(api.getBlobMetadataByKey("cat", "o", "b").contentLength, 4u);
    EXPECT_EQ(openUploads(), 0);
    EXPECT_THROW(api.getBlobMetadataByKey("cat", "o", "a"), NotFound);
}

}  // namespace
