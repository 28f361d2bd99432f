/*
 * Tests the store that keeps a blob as numbered parts under a layer and an id: whole writes,
 * multipart uploads, ranged reads, removal and upload tokens. The fixture builds a BlobByIdApi
 * over the storage fixture's database for each test. Some operations, such as a put or a
 * completion, are returned as actions and take effect only when passed to database->run, while
 * uploadPart, remove and cancelMultiPartUpload are called directly. Checks go through the public
 * reads and, where rows matter, through counts of DURABLE_VOLUME_PART.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"
#include "platform/data/local/dataservice/db/module/BlobByIdModule.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

using namespace storage_test;

namespace {

using ds::objectstore::BlobByIdApi;
using Upload = BlobByIdApi::MultiPartUpload;
using NotFound = ostrel::platform::data::local::common::NoSuchElementException;
using Conflict = ostrel::platform::data::local::common::server::BlobConflictException;
using Tokenizer = ds::utils::Utils::Tokenizer;

const std::string content = "abcdefghijklmnopqrstuvwxyz0123";  // parts 1, 2 and 3 of 10 bytes each

struct BlobByIdApiTest : StorageFixture {
    void SetUp() override {
        StorageFixture::SetUp();
        api = std::make_unique<BlobByIdApi>(*database);
    }
    void TearDown() override {
        // The api works on *database, so it is dropped before the base fixture tears down.
        api.reset();
        StorageFixture::TearDown();
    }
    // The blob "b" of layer "o", uploaded in three parts and completed.
    void uploadWorkedExample() {
        const auto upload = Upload::create("o", "b");
        // Part numbers start at 1 and string offsets at 0, so part 2 takes substr(10, 10), which
        // is "klmnopqrst".
        for (int part = 1; part <= 3; ++part) api->uploadPart(upload, part, bytes(content.substr((part - 1) * 10, 10)));
        // Without a set of part numbers, completion keeps every uploaded part.
        database->run(api->completeMultiPartUploadAction(upload, std::nullopt));
    }
    std::int64_t size(const std::string& layer, const std::string& id) {
        return database->run(api->totalSize(layer, id));
    }

    std::unique_ptr<BlobByIdApi> api;
};

TEST_F(BlobByIdApiTest, RangedReadsOfTheWorkedExample) {
    uploadWorkedExample();
    EXPECT_EQ(contentOf(*api->get("o", "b")), content);
    EXPECT_EQ(size("o", "b"), 30);
    struct Case {
        std::int64_t start;
        std::optional<std::int64_t> end;
        std::string expected;
    };
    // Both ends are inclusive: 12 to 15 gives the four bytes "mnop", and 10 to 10 gives the one
    // byte "k" that opens part 2. An end past the blob is cut back, so 25 to 100 gives the five
    // bytes "z0123". Two ranges are valid but empty: a start equal to the size of 30, and an end
    // just one below the start, as in 5 to 4.
    for (const auto& c : std::vector<Case>{{12, 15, content.substr(12, 4)},
                                           {12, std::nullopt, content.substr(12)},
                                           {10, 10, content.substr(10, 1)},
                                           {30, std::nullopt, ""},
                                           {5, 4, ""},
                                           {25, 100, content.substr(25)},
                                           {0, 29, content}}) {
        EXPECT_EQ(contentOf(*api->get("o", "b", c.start, c.end)), c.expected) << c.start;
    }
    // One past the size is where an open range stops being valid: 30 gave an empty read above, 31
    // is refused.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->get("o", "b", 31, std::nullopt); }),
              "requirement failed: Invalid empty range [(31, None)] for blob [b]");
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->get("o", "b", 40, 45); }),
              "requirement failed: Invalid empty range [(40, Some(45))] for blob [b]");
    // An inverted range is refused by the store itself, whoever the caller is.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->get("o", "b", 5, 3); }),
              "requirement failed: Invalid range [(5, Some(3))] for blob [b]");
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->get("o", "b", -1, std::nullopt); }),
              "requirement failed: Invalid range [(-1, None)] for blob [b]");
}

TEST_F(BlobByIdApiTest, AStreamKeepsItsSnapshotWhileTheBlobChanges) {
    uploadWorkedExample();
    // Both streams are opened before the writes and read after them. The range 12 to 25 is
    // inclusive, hence 14 bytes.
    auto ranged = api->get("o", "b", 12, 25);
    auto whole = api->get("o", "b");
    // A put of new content and a delete run between the location and the reads of both streams.
    database->run(api->putAction("o", "b", bytes("other")));
    api->remove("o", "b");
    EXPECT_EQ(contentOf(*ranged), content.substr(12, 14));
    EXPECT_EQ(contentOf(*whole), content);
    EXPECT_EQ(failure<NotFound>([&] { api->get("o", "b"); }), "Blob [b] does not exist in layer [o]");
}

TEST_F(BlobByIdApiTest, WholeWritesAndPartZero) {
    database->run(api->putAction("o", "e", db::Bytes{}));
    EXPECT_EQ(contentOf(*api->get("o", "e")), "");
    EXPECT_EQ(size("o", "e"), 0);
    // An empty blob can be read whole, but an explicit range starting at 0 is refused, although 0
    // equals its size. In the 30-byte blob a start equal to the size was accepted, so callers must
    // not turn a whole read into a range from 0.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->get("o", "e", 0, std::nullopt); }),
              "requirement failed: Invalid empty range [(0, None)] for blob [e]");

    // A whole write over an unfinished upload replaces its parts.
    const auto upload = Upload::create("o", "x");
    api->uploadPart(upload, 1, bytes("one"));
    // Part 2 is skipped on purpose: part numbers need not be contiguous. The count below shows
    // that neither part outlives the whole write.
    api->uploadPart(upload, 3, bytes("three"));
    database->run(api->putAction("o", "x", bytes("whole")));
    EXPECT_EQ(contentOf(*api->get("o", "x")), "whole");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = 'o' AND ID = 'x'"), 1);

    // The same id in another layer is another blob.
    database->run(api->putAction("p", "x", bytes("p")));
    api->remove("p", "x");
    EXPECT_EQ(contentOf(*api->get("o", "x")), "whole");
    // Removing a blob that is already gone is not an error.
    api->remove("p", "x");
}

TEST_F(BlobByIdApiTest, UploadsAndTheirCompletion) {
    const auto upload = Upload::create("o", "u");
    // Valid part numbers run from 1 to 10000, so 0 and 10001 sit just outside the two ends. 10000
    // itself is accepted below.
    for (int number : {0, 10001, -1}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { api->uploadPart(upload, number, bytes("x")); }),
                  "requirement failed: Invalid part number [" + std::to_string(number) + "]");
    }
    api->uploadPart(upload, 1, bytes("1"));
    api->uploadPart(upload, 2, bytes("first"));
    // A part number may be sent again before completion.
    api->uploadPart(upload, 2, bytes("2"));
    api->uploadPart(upload, 3, bytes("3"));
    api->uploadPart(upload, 10000, bytes("last"));
    // Uploaded parts stay invisible until completion: the blob has neither content nor size.
    EXPECT_EQ(failure<NotFound>([&] { api->get("o", "u"); }), "Blob [u] does not exist in layer [o]");
    EXPECT_EQ(failure<NotFound>([&] { size("o", "u"); }), "Blob [u] does not exist in layer [o]");

    // The set picks what the blob consists of. Parts 2 and 10000 are left out, and 7, which was
    // never uploaded, is ignored, so the content is "1" followed by "3" and the size is 2.
    database->run(api->completeMultiPartUploadAction(upload, std::set<std::int32_t>{1, 3, 7}));
    EXPECT_EQ(contentOf(*api->get("o", "u")), "13");
    EXPECT_EQ(size("o", "u"), 2);

    // A complete blob takes no more parts, no second completion and no cancel: its size is recorded elsewhere.
    EXPECT_THROW(api->uploadPart(upload, 4, bytes("4")), Conflict);
    EXPECT_THROW(database->run(api->completeMultiPartUploadAction(upload, std::nullopt)), Conflict);
    EXPECT_THROW(database->run(api->completeMultiPartUploadAction(upload, std::set<std::int32_t>{})), Conflict);
    EXPECT_THROW(api->cancelMultiPartUpload(upload), Conflict);
    EXPECT_EQ(contentOf(*api->get("o", "u")), "13");

    // Completion with the empty set keeps no part; cancel removes an unfinished upload.
    const auto empty = Upload::create("o", "empty");
    api->uploadPart(empty, 1, bytes("gone"));
    database->run(api->completeMultiPartUploadAction(empty, std::set<std::int32_t>{}));
    EXPECT_EQ(size("o", "empty"), 0);
    const auto cancelled = Upload::create("o", "c");
    api->uploadPart(cancelled, 1, bytes("gone"));
    api->cancelMultiPartUpload(cancelled);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE ID = 'c'"), 0);
    // Cancelling an upload that has no parts does nothing and does not throw.
    api->cancelMultiPartUpload(Upload::create("o", "never"));
}

TEST_F(BlobByIdApiTest, EditedTokensAreRefused) {
    const auto token = Upload::toToken(Upload::create("o", "mine"));
    EXPECT_EQ(Upload::apply(token), Upload::create("o", "mine"));

    auto json = Tokenizer::fromToken(token).as_object();
    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
             {"layer", "p"}, {"id", "theirs"}, {"signature", std::string(64, '0')}}) {
        // Each round starts from a fresh copy, so exactly one field differs from the valid token
        // and each field is shown to be covered by the check.
        auto edited = json;
        edited[field] = value;
        EXPECT_EQ(
            failure<std::invalid_argument>([&] { Upload::apply(Tokenizer::toToken(boost::json::value(edited))); }),
            "requirement failed: Invalid multipart upload token")
            << field;
    }
    // Text that cannot be parsed into a full token gets the same message as an edited one, so
    // callers have one error to handle.
    for (const std::string bad : {"", "not base64!", "bnVsbA==", "e30=", "eyJsYXllciI6MX0="}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { Upload::apply(bad); }),
                  "requirement failed: Invalid multipart upload token")
            << bad;
    }
    // A handle made up by hand names nothing.
    const BlobByIdApi::MultiPartUploadImpl forged{"o", "theirs", Upload::create("o", "mine").signature};
    EXPECT_THROW(api->uploadPart(forged, 1, bytes("x")), std::invalid_argument);
    EXPECT_THROW(api->cancelMultiPartUpload(forged), std::invalid_argument);
    // The action is never run here: the check happens while it is being built.
    EXPECT_THROW(api->completeMultiPartUploadAction(forged, std::nullopt), std::invalid_argument);
}

TEST_F(BlobByIdApiTest, ReadsHoldOnePartAtATime) {
    // 24 parts of 256 KiB make 6 MiB, so a read that gathered the whole blob would stand out
    // clearly against the limit of one part.
    const std::size_t partSize = 256 * 1024;
    const auto upload = Upload::create("o", "big");
    db::Bytes part(partSize, std::byte{7});
    for (int number = 1; number <= 24; ++number) api->uploadPart(upload, number, part);
    database->run(api->completeMultiPartUploadAction(upload, std::nullopt));
    std::size_t largest = 0;
    EXPECT_EQ(contentOf(*api->get("o", "big"), &largest).size(), 24 * partSize);
    EXPECT_LE(largest, partSize);
    // Cleared so that the figure from the whole read cannot carry over into the ranged one.
    largest = 0;
    // The end is inclusive and is the index of the first byte of part 4, so the range covers the
    // rest of part 1, parts 2 and 3, and one more byte: 786432 - 100 + 1 = 786333, which is 3 *
    // partSize - 99.
    EXPECT_EQ(contentOf(*api->get("o", "big", 100, 3 * partSize), &largest).size(), 3 * partSize - 99);
    EXPECT_LE(largest, partSize);
}

TEST_F(BlobByIdApiTest, LayerRemovalTakesOnlyItsParts) {
    database->run(api->putAction("o", "x", bytes("o")));
    database->run(api->putAction("p", "x", bytes("p")));
    // Deleting the layer's row on its own fails while parts of the layer exist, so they have to go
    // first.
    EXPECT_THROW(exec(*database, "DELETE FROM CONFIG_LAYERS WHERE ID = 'o'"),
                 ostrel::platform::data::local::common::db::engine::DatabaseException);
    // The layer's parts are retired in the write, and collected on the catalog's thread once it committed (no reader
    // holds them).
    ds::module::BlobByIdModule module(*database);
    database->write(module.deleteDurableVolumePart("o"));
    // Collection runs on another thread, so the test lets it finish before it looks at what is
    // left.
    database->retired().settle();
    EXPECT_THROW(api->get("o", "x"), NotFound);
    EXPECT_EQ(contentOf(*api->get("p", "x")), "p");
}

}  // namespace
