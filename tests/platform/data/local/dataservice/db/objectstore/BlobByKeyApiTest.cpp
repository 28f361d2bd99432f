/*
 * Tests the object store that maps a layer and key to metadata and to a blob held by BlobByIdApi.
 * A put or a completed upload writes a new blob and points the key's row at it, and the tests
 * count part rows to prove that the blob replaced does not stay behind. Upload handles and page
 * positions travel as tokens, which must be given back with the same layer and key, or the same
 * listing, that they were made for. Readers keep the content they began with while later writes go
 * on, and retired rows are collected afterwards. The fixture's clock reads now, which stands in
 * for a missing modification time.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <thread>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

using namespace storage_test;

namespace {

using ds::model::ObjectMetadata;
using ds::objectstore::BlobByIdApi;
using ds::objectstore::BlobByKeyApi;
using NotFound = ostrel::platform::data::local::common::NoSuchElementException;
using Conflict = ostrel::platform::data::local::common::server::BlobConflictException;
using Tokenizer = ds::utils::Utils::Tokenizer;
using Clock = std::chrono::system_clock;

Clock::time_point at(std::int64_t millis) {
    return Clock::time_point(std::chrono::milliseconds(millis));
}

struct BlobByKeyApiTest : StorageFixture {
    void SetUp() override {
        StorageFixture::SetUp();
        byId = std::make_unique<BlobByIdApi>(*database);
        // The api is built over *byId, so byId is created first here and released last in
        // TearDown.
        api = std::make_unique<BlobByKeyApi>(*database, *byId, [this] { return at(now); });
    }
    void TearDown() override {
        api.reset();
        byId.reset();
        StorageFixture::TearDown();
    }
    void put(const std::string& key, const std::string& data = "x", const std::string& layer = "o") {
        // The two missing values are the content encoding and the modification time; without the
        // latter the object gets the fixture's now.
        api->put(layer, key, bytes(data), "text/plain", std::nullopt, std::nullopt);
    }
    std::int64_t parts(const std::string& layer = "o") {
        return count(*database, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART WHERE LAYER = ?", {layer});
    }
    // Every page of a listing, as "o:<key>" for objects and "p:<key>" for common prefixes.
    std::vector<std::vector<std::string>> pages(const std::string& parent, bool deep, std::int32_t limit) {
        std::vector<std::vector<std::string>> out;
        // Starts out empty, which asks for the first page.
        std::optional<BlobByKeyApi::PageTokenImpl> token;
        do {
            auto [items, next] = api->list("o", parent, deep, limit, token);
            std::vector<std::string> page;
            for (const auto& item : items) {
                page.push_back((std::holds_alternative<ObjectMetadata::CommonPrefixMeta>(item) ? "p:" : "o:") +
                               ObjectMetadata::key(item));
            }
            out.push_back(page);
            // Each position is turned into a token and back before it is used, so every listing of
            // more than one page also tests the token round trip with its layer, parent and depth.
            if (next)
                token = BlobByKeyApi::PageToken::apply(BlobByKeyApi::PageToken::toToken(*next), "o", parent, deep);
            else
                token.reset();
            // Ends the loop after 101 pages, so paging that never finishes fails a comparison
            // instead of hanging the test.
            if (out.size() > 100) break;
        } while (token);
        return out;
    }

    std::unique_ptr<BlobByIdApi> byId;
    std::unique_ptr<BlobByKeyApi> api;
    std::int64_t now = 1'700'000'000'000;
};

TEST_F(BlobByKeyApiTest, PutSwapsTheBlobInOneTransaction) {
    api->put("o", "k", bytes("first"), "text/plain", std::string("gzip"), at(5));
    const auto first = api->getMetadata("o", "k");
    EXPECT_EQ(first.size, 5);
    EXPECT_EQ(first.contentEncoding, "gzip");
    EXPECT_EQ(first.lastModified, at(5));
    // Each put makes a blob id of its own, 36 characters long. The second put below must therefore
    // show a different one.
    EXPECT_EQ(first.blobId.size(), 36u);

    // The next put gives no time, so its object must carry this value.
    now = 42;
    put("k", "second!");
    const auto second = api->getMetadata("o", "k");
    EXPECT_NE(second.blobId, first.blobId);
    // Nothing is inherited from the object replaced: the "gzip" of the first put is gone.
    EXPECT_EQ(second.contentEncoding, std::nullopt);
    EXPECT_EQ(second.lastModified, at(42));
    EXPECT_EQ(second.size, 7);
    EXPECT_EQ(contentOf(*api->get("o", "k")), "second!");
    // Both ends are inclusive, so 1 to 3 of "second!" is "eco".
    EXPECT_EQ(contentOf(*api->get("o", "k", 1, 3)), "eco");
    // One row is left for the key, so the part of "first" went with the swap.
    EXPECT_EQ(parts(), 1);

    put("empty", "");
    EXPECT_EQ(api->getMetadata("o", "empty").size, 0);

    // A put that fails (unknown layer, not found) leaves nothing.
    EXPECT_THROW(put("k", "x", "missing"), NotFound);

    api->remove("o", "k");
    // The second remove finds no object and is silently accepted.
    api->remove("o", "k");
    EXPECT_EQ(api->getOptionMetadata("o", "k"), std::nullopt);
    EXPECT_EQ(failure<NotFound>([&] { api->getMetadata("o", "k"); }), "Object [k] does not exist in layer [o]");
    EXPECT_EQ(failure<NotFound>([&] { api->get("o", "k"); }), "Object [k] does not exist in layer [o]");
    EXPECT_EQ(parts(), 1);  // the empty object's part 0

    // Keys travel in tokens, so a key that is not UTF-8 is refused before anything is written.
    EXPECT_EQ(failure<std::invalid_argument>([&] { put("bad\xff"); }),
              "requirement failed: Object key must be UTF-8 text");
    EXPECT_EQ(failure<std::invalid_argument>(
                  [&] { api->startMultiPartUpload("o", "bad\xff", "text/plain", std::nullopt, std::nullopt); }),
              "requirement failed: Object key must be UTF-8 text");

    // Keys are case-sensitive; the same key in another layer is another object.
    put("a/B", "upper");
    put("a/b", "lower");
    // Layer "p" gets the same key, and the lower-case object in "o" must still read "lower"
    // afterwards.
    put("a/b", "other", "p");
    EXPECT_EQ(contentOf(*api->get("o", "a/B")), "upper");
    EXPECT_EQ(contentOf(*api->get("o", "a/b")), "lower");
}

TEST_F(BlobByKeyApiTest, ConcurrentWritersOfOneKeyLeaveNoOrphanBlob) {
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([this, w] {
            for (int i = 0; i < 15; ++i) {
                // Rounds 4, 9 and 14 remove the key and the other twelve write it, so the four
                // threads race 48 puts against 12 removes on one row. Each put brings a new blob,
                // and a swap that missed the previous one would leave its part behind.
                if (i % 5 == 4) {
                    api->remove("o", "k");
                } else {
                    put("k", "writer " + std::to_string(w) + " round " + std::to_string(i));
                }
            }
        });
    }
    // All writers must be done before the rows are counted, or a put still under way could upset
    // the comparison.
    for (auto& writer : writers) writer.join();
    // Only the blob of the row that won, if any, is left.
    EXPECT_EQ(parts(), api->getOptionMetadata("o", "k") ? 1 : 0);
}

TEST_F(BlobByKeyApiTest, MultipartUploads) {
    put("k", "old");
    // The modification time 0 is a real value, not a missing one: the finished object must show
    // at(0) and not the clock.
    auto upload = api->startMultiPartUpload("o", "k", "application/x", std::string("br"), 0);
    const auto token = BlobByKeyApi::MultiPartUpload::toToken(upload);
    EXPECT_EQ(BlobByKeyApi::MultiPartUpload::apply(token, "o", "k"), upload);
    // Part n holds n copies of the n-th letter: "a", "bb" and "ccc". Their different lengths show
    // in the result which parts were kept.
    for (int part = 1; part <= 3; ++part) api->uploadPart(upload, part, bytes(std::string(part, 'a' + part - 1)));
    // The old object stays readable until the upload is completed.
    EXPECT_EQ(contentOf(*api->get("o", "k")), "old");

    // Leaving out part 2 gives "a" followed by "ccc", so the content is "accc" and the size 4.
    api->completeMultiPartUpload(upload, std::set<std::int32_t>{1, 3});
    const auto meta = api->getMetadata("o", "k");
    EXPECT_EQ(meta.size, 4);
    EXPECT_EQ(meta.lastModified, at(0));
    EXPECT_EQ(meta.contentType, "application/x");
    EXPECT_EQ(contentOf(*api->get("o", "k")), "accc");
    EXPECT_EQ(parts(), 3);  // parts 1, 3 and the empty part 0; the old blob is gone

    // After completion the upload takes no part, no second completion and no cancel.
    EXPECT_THROW(api->uploadPart(upload, 2, bytes("zz")), Conflict);
    EXPECT_THROW(api->completeMultiPartUpload(upload, std::nullopt), Conflict);
    EXPECT_THROW(api->cancelMultiPartUpload(upload), Conflict);
    EXPECT_EQ(contentOf(*api->get("o", "k")), "accc");
    EXPECT_EQ(api->getMetadata("o", "k").size, 4);

    // No part, no time: an empty object at the completion time.
    now = 77;
    auto empty = api->startMultiPartUpload("o", "e", "text/plain", std::nullopt, std::nullopt);
    // With no set and no parts uploaded, completion still creates an object, of size 0.
    api->completeMultiPartUpload(empty, std::nullopt);
    EXPECT_EQ(api->getMetadata("o", "e").size, 0);
    EXPECT_EQ(api->getMetadata("o", "e").lastModified, at(77));

    auto cancelled = api->startMultiPartUpload("o", "c", "text/plain", std::nullopt, std::nullopt);
    api->uploadPart(cancelled, 1, bytes("gone"));
    api->cancelMultiPartUpload(cancelled);
    EXPECT_EQ(api->getOptionMetadata("o", "c"), std::nullopt);
    // Three rows belong to "k" and one, the empty part 0, to "e". The cancelled upload adds none.
    EXPECT_EQ(parts(), 4);
}

TEST_F(BlobByKeyApiTest, UploadTokensAreBoundToTheirLayerAndKey) {
    put("victim", "live content");
    const auto victim = api->getMetadata("o", "victim");
    auto upload = api->startMultiPartUpload("o", "mine", "text/plain", std::nullopt, std::nullopt);
    const auto token = BlobByKeyApi::MultiPartUpload::toToken(upload);
    const std::string refused = "requirement failed: Invalid multipart upload token";

    // Another request path.
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::MultiPartUpload::apply(token, "o", "other"); }),
              refused);
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::MultiPartUpload::apply(token, "p", "mine"); }),
              refused);

    // An edited token: the outer key, or the inner token pointed at the victim's blob.
    auto json = Tokenizer::fromToken(token).as_object();
    auto edited = json;
    // The request key is changed to match, so comparing the key in the token with the path is not
    // enough to refuse it.
    edited["key"] = "victim";
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  BlobByKeyApi::MultiPartUpload::apply(Tokenizer::toToken(boost::json::value(edited)), "o", "victim");
              }),
              refused);
    // The upload token carries the token of its blob upload as a string inside its JSON, so the
    // inner one is decoded, changed and encoded again on its own.
    auto inner = Tokenizer::fromToken(std::string(json["byIdMultiPartUploadToken"].as_string())).as_object();
    inner["id"] = victim.blobId;
    // Goes back to the unedited outer token, so that only the inner id differs this time.
    edited = json;
    edited["byIdMultiPartUploadToken"] = Tokenizer::toToken(boost::json::value(inner));
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  BlobByKeyApi::MultiPartUpload::apply(Tokenizer::toToken(boost::json::value(edited)), "o", "mine");
              }),
              refused);
    // The same edit on a handle built by hand.
    auto forged = upload;
    forged.byIdMultiPartUploadToken = Tokenizer::toToken(boost::json::value(inner));
    // This handle did not pass through apply(), so the refusal has to come from the api's own
    // methods.
    EXPECT_THROW(api->uploadPart(forged, 1, bytes("evil")), std::invalid_argument);
    EXPECT_THROW(api->cancelMultiPartUpload(forged), std::invalid_argument);
    EXPECT_EQ(contentOf(*api->get("o", "victim")), "live content");
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::MultiPartUpload::apply("%%%", "o", "mine"); }),
              refused);
}

TEST_F(BlobByKeyApiTest, ListingRules) {
    for (const auto* key : {"a/b", "a/c", "d"}) put(key);
    // A shallow listing folds "a/b" and "a/c" into the one prefix "a", shown without its slash. A
    // deep listing gives the full keys and no prefixes.
    EXPECT_EQ(pages("", false, 1000), (std::vector<std::vector<std::string>>{{"p:a", "o:d"}}));
    EXPECT_EQ(pages("", true, 1000), (std::vector<std::vector<std::string>>{{"o:a/b", "o:a/c", "o:d"}}));
    EXPECT_EQ(pages("a", false, 1000), pages("a/", false, 1000));
    EXPECT_EQ(pages("a", false, 1000), (std::vector<std::vector<std::string>>{{"o:a/b", "o:a/c"}}));
    // A page that ends exactly at the last entry has no successor: two entries give two pages at
    // limit 1 and one page at limit 2, with no empty page behind them.
    EXPECT_EQ(pages("", false, 1), (std::vector<std::vector<std::string>>{{"p:a"}, {"o:d"}}));
    EXPECT_EQ(pages("", false, 2), (std::vector<std::vector<std::string>>{{"p:a", "o:d"}}));
    // The largest 32-bit limit must work like any other, so arithmetic on the limit must not
    // overflow.
    EXPECT_EQ(pages("", false, 2147483647), (std::vector<std::vector<std::string>>{{"p:a", "o:d"}}));
    // Parents are case-sensitive too. A listing without matches is one empty page, not an error.
    EXPECT_EQ(pages("A", false, 10), (std::vector<std::vector<std::string>>{{}}));

    // Without a limit everything comes at once and there is no next position.
    auto [all, none] = api->list("o", "", false, std::nullopt, std::nullopt);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(none, std::nullopt);

    // The limit of 0 is invalid as well, but the message names the parent, so the parent is
    // checked first.
    EXPECT_EQ(failure<std::invalid_argument>([&] { api->list("o", "/a", false, 0, std::nullopt); }),
              "requirement failed: Invalid parent [/a]");
    for (int limit : {0, -1}) {
        EXPECT_EQ(failure<std::invalid_argument>([&] { api->list("o", "", false, limit, std::nullopt); }),
                  "requirement failed: Invalid limit [" + std::to_string(limit) + "]");
    }
}

TEST_F(BlobByKeyApiTest, PagesNeitherRepeatNorSkip) {
    // Keys that sort between a common prefix and its group, and an object with the key of a common prefix.
    for (const auto* key : {"a", "a-x", "a.txt", "a/b", "a/c/d", "a/e", "a0", "b/x", "b/y", "c"}) put(key);
    const std::vector<std::string> flat{"o:a", "o:a-x", "o:a.txt", "p:a", "o:a0", "p:b", "o:c"};
    const std::vector<std::string> deep{"o:a",   "o:a-x", "o:a.txt", "o:a/b", "o:a/c/d",
                                        "o:a/e", "o:a0",  "o:b/x",   "o:b/y", "o:c"};
    // The flat listing has 7 entries and the deep one 10, so the limits cover one entry per page,
    // uneven last pages and, for the flat one, a single page with room to spare.
    for (int limit = 1; limit <= 8; ++limit) {
        for (bool isDeep : {false, true}) {
            std::vector<std::string> seen;
            for (const auto& page : pages("", isDeep, limit)) {
                EXPECT_LE(page.size(), static_cast<std::size_t>(limit));
                seen.insert(seen.end(), page.begin(), page.end());
            }
            EXPECT_EQ(seen, isDeep ? deep : flat) << "limit " << limit;
        }
    }
    std::vector<std::string> seen;
    // Below a parent, prefixes keep their full path: "a/c/d" appears as "a/c" and takes its place
    // between "a/b" and "a/e".
    for (const auto& page : pages("a", false, 1)) seen.insert(seen.end(), page.begin(), page.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"o:a/b", "p:a/c", "o:a/e"}));
}

TEST_F(BlobByKeyApiTest, PageTokensAreBoundToTheirListing) {
    for (const auto* key : {"a/b", "a/c", "d"}) put(key);
    // The first page holds only the prefix "a", and since "d" is still to come there must be a
    // next position.
    auto [items, next] = api->list("o", "", false, 1, std::nullopt);
    ASSERT_TRUE(next);
    const auto token = BlobByKeyApi::PageToken::toToken(*next);
    const std::string refused = "requirement failed: Invalid page token";
    // Each of the three calls changes one thing, the layer, the parent or the depth, so each is
    // shown to be bound on its own.
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::PageToken::apply(token, "p", "", false); }), refused);
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::PageToken::apply(token, "o", "a", false); }), refused);
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::PageToken::apply(token, "o", "", true); }), refused);
    auto json = Tokenizer::fromToken(token).as_object();
    json["lastKey"] = "0";
    EXPECT_EQ(failure<std::invalid_argument>([&] {
                  BlobByKeyApi::PageToken::apply(Tokenizer::toToken(boost::json::value(json)), "o", "", false);
              }),
              refused);
    EXPECT_EQ(failure<std::invalid_argument>([&] { BlobByKeyApi::PageToken::apply("e30=", "o", "", false); }), refused);
    auto forged = *next;
    // The layer in the position agrees with the layer asked for, so list() has to notice that the
    // position was changed after it was issued.
    forged.layer = "p";
    EXPECT_THROW(api->list("p", "", false, 1, forged), std::invalid_argument);
}

// An object beyond one piece reads back as it was when its read began, though it is replaced or removed or its layer
// deleted meanwhile, in a catalog file and in memory; the replaced parts go once the reader is done (by the next
// collection the read's end asks for). No write copies what the reader holds: its parts stay in place, a deleted
// layer's too.
TEST_F(BlobByKeyApiTest, AnObjectReadsAsItWasWhenItsReadBegan) {
    // Longer than three pieces, so the first next() leaves part of the object unread when the
    // write comes.
    const std::string first(3 * ds::blob::PieceBytes + 5, 'f');
    const std::vector<std::pair<std::string, std::shared_ptr<ds::CatalogDatabase>>> catalogs{
        {"file", database}, {"memory", openMemory("read-object")}};
    // The memory catalog starts without the layer, whereas the fixture's file already has it.
    addLayer(*catalogs[1].second, "o", "objectstore");
    for (const auto& [kind, catalog] : catalogs) {
        BlobByIdApi ids(*catalog);
        BlobByKeyApi objects(*catalog, ids);
        // Deleting the layer must come last, because the other two rounds still need "o" for their
        // puts.
        for (const std::string write : {"replaced", "removed", "layer deleted"}) {
            SCOPED_TRACE(kind + ", " + write);
            objects.put("o", "k", bytes(first), "text/plain", std::nullopt, std::nullopt);
            auto source = objects.get("o", "k");
            // One piece is taken before the write and the rest after it, so the read spans the
            // change.
            std::string read = text(*source->next());
            if (write == "replaced") {
                objects.put("o", "k", bytes("second"), "text/plain", std::nullopt, std::nullopt);
            } else if (write == "removed") {
                objects.remove("o", "k");
            } else {
                ds::config::ConfigApi(*catalog).deleteLayer("o");
            }
            // A replaced or removed object's parts, or a deleted layer's, stay in place for its reader: the write
            // copies none of them.
            EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_RETIRED"), 0);
            read += contentOf(*source);
            // Compares inside EXPECT_TRUE so that a failure prints the length and not the whole
            // text.
            EXPECT_TRUE(read == first) << read.size() << " bytes";
            // Dropping the source ends the read. Only then may the old parts be collected, so this
            // has to come before settle().
            source.reset();
            catalog->retired().settle();
            // No blob has this id, so the call does not affect the counts below.
            ids.remove("o", "after");
            // After a replacement the one part of "second" remains; after the other two writes
            // nothing does.
            EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART"), write == "replaced" ? 1 : 0);
            EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_RETIRED"), 0);
            EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_READER"), 0);
            EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_KEPT"), 0);
            // The collection forgets what it deleted: no record of an unnamed blob piles up.
            EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM DURABLE_VOLUME_PART_UNNAMED"), 0);
        }
    }
    // This catalog was opened by the test itself, so the test closes it.
    catalogs[1].second->close();
}

TEST_F(BlobByKeyApiTest, LayerDeletionRemovesObjectsAndParts) {
    put("a");
    put("a", "kept", "p");
    ds::config::ConfigApi(*database).deleteLayer("o");
    // Parts are collected after the deletion has committed, so counting them without this wait
    // could still find some.
    database->retired().settle();
    EXPECT_EQ(parts("o"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT WHERE LAYER = 'o'"), 0);
    EXPECT_EQ(contentOf(*api->get("p", "a")), "kept");
}

}  // namespace
