#include <gtest/gtest.h>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/RetiredRows.h"
#include "platform/data/local/dataservice/db/blob/StorageTestSupport.h"
#include "platform/data/local/dataservice/db/blob/VolatileBlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/db/model/Stream.h"
#include "platform/data/local/dataservice/db/module/BlobModule.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"

using namespace storage_test;

namespace {

using ds::blob::BlobApi;
using ds::blob::VolatileBlobApi;
using NotFound = ostrel::platform::data::local::common::NoSuchElementException;
using ostrel::platform::data::local::common::db::engine::DatabaseException;

struct BlobApiTest : StorageFixture {
    void SetUp() override {
        StorageFixture::SetUp();
        blob = std::make_unique<BlobApi>(*database);
        volatileBlob = std::make_unique<VolatileBlobApi>(*database);
    }
    void TearDown() override {
        blob.reset();
        volatileBlob.reset();
        StorageFixture::TearDown();
    }
    std::unique_ptr<BlobApi> blob;
    std::unique_ptr<VolatileBlobApi> volatileBlob;
};

TEST_F(BlobApiTest, EveryIdHandleAndKeyFollowsOneTextRule) {
    ds::objectstore::BlobByIdApi byId(*database);
    ds::objectstore::BlobByKeyApi byKey(*database, byId);
    using Write = std::function<void(const std::string&)>;
    const std::vector<std::pair<std::string, Write>> writes{
        {"Data handle", [&](const std::string& text) { blob->put("v", text, bytes("x")); }},
        {"Data handle",
         [&](const std::string& text) {
             blob->put({{"v", text, bytes("x")}});
         }},
        {"Data handle", [&](const std::string& text) { volatileBlob->put("t", text, bytes("x")); }},
        {"Object key", [&](const std::string& text) { byKey.put("o", "u/" + text, bytes("x"), "text/plain", {}, {}); }},
        {"Upload names",
         [&](const std::string& text) { ds::objectstore::BlobByIdApi::MultiPartUpload::create("o", text); }},
        {"Partition ID",
         [&](const std::string& text) {
             ds::model::Metadata::Partition("v", text, 0, "h", std::nullopt, std::nullopt, std::nullopt);
         }},
        {"Partition ID",
         [&](const std::string& text) {
             ds::model::Stream::Partition("s", text, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          std::string("h"), std::chrono::system_clock::time_point{}, 0);
         }},
    };
    for (const auto& entry : writes) {
        const auto& what = entry.first;
        const auto& write = entry.second;
        SCOPED_TRACE(what);
        EXPECT_EQ(failure<std::invalid_argument>([&] { write("bad\xff\xfe"); }),
                  "requirement failed: " + what + " must be UTF-8 text");
        EXPECT_EQ(failure<std::invalid_argument>([&] { write(std::string("a\0b", 3)); }),
                  "requirement failed: " + what + " must not contain NUL characters");
    }
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_DURABLE_VOLUME"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_VOLATILE_VOLUME"), 0);
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM METADATA_OBJECT"), 0);
}

TEST_F(BlobApiTest, DurableBlobsAreWrittenOnce) {
    EXPECT_FALSE(blob->exists("v", "h"));
    EXPECT_EQ(blob->getOption("v", "h"), std::nullopt);
    EXPECT_EQ(failure<NotFound>([&] { blob->get("v", "h"); }), "None.get");

    EXPECT_TRUE(blob->put("v", "h", bytes("first")));
    EXPECT_TRUE(blob->exists("v", "h"));
    EXPECT_FALSE(blob->put("v", "h", bytes("second")));
    EXPECT_EQ(text(blob->get("v", "h")), "first");

    // Another layer, and the volatile volume, are other blobs.
    EXPECT_FALSE(blob->exists("w", "h"));
    EXPECT_FALSE(volatileBlob->exists("v", "h"));

    EXPECT_TRUE(blob->remove("v", "h"));
    EXPECT_FALSE(blob->exists("v", "h"));
    EXPECT_EQ(failure<NotFound>([&] { blob->get("v", "h"); }), "None.get");
    EXPECT_FALSE(blob->remove("v", "h"));

    // An empty blob is stored as an empty value, not as NULL.
    EXPECT_TRUE(blob->put("v", "empty", db::Bytes{}));
    EXPECT_EQ(blob->get("v", "empty"), db::Bytes{});
    volatileBlob->put("t", "empty", db::Bytes{});
    EXPECT_EQ(volatileBlob->get("t", "empty"), db::Bytes{});
}

// A blob of pieces is one blob with a blob of one value: either kind of write refuses a handle the other holds; it
// reads back whole through `get` and through `open` in chunks of at most one piece; removing it, or its layer, takes
// its pieces; a writer that never finished leaves none.
TEST_F(BlobApiTest, BlobsOfPiecesShareTheHandlesOfBlobsOfOneValue) {
    using ds::blob::PieceBytes;
    const auto pieces = [&] {
        return database->run<std::int64_t>([](db::Connection& c) {
            std::int64_t n = 0;
            c.query("SELECT COUNT(*) FROM \"BLOB_PIECE\"", {},
                    [&](SQLite::Statement& row) { n = row.getColumn(0).getInt64(); });
            return n;
        });
    };
    db::Bytes data(2 * PieceBytes + 5);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>(i * 7 + i / PieceBytes);
    const auto write = [&](const db::Bytes& bytes) {
        ds::blob::PieceWriter writer(*database);
        writer.write(bytes.data(), bytes.size());
        return writer.finish();
    };
    const auto run = write(data);
    EXPECT_EQ(run.size, data.size());
    EXPECT_EQ(pieces(), 3);
    EXPECT_FALSE(blob->exists("v", "p"));  // a run named by no blob is no blob
    EXPECT_TRUE(blob->putRuns("v", "p", {run}));
    EXPECT_TRUE(blob->exists("v", "p"));
    EXPECT_EQ(blob->sizeOf("v", "p"), data.size());
    EXPECT_EQ(blob->get("v", "p"), data);
    auto opened = blob->open("v", "p");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->first, data.size());
    std::size_t largest = 0;
    EXPECT_EQ(bytes(contentOf(*opened->second, &largest)), data);
    EXPECT_LE(largest, PieceBytes);

    EXPECT_FALSE(blob->put("v", "p", bytes("one value")));
    EXPECT_TRUE(blob->put("v", "h", bytes("one value")));
    const auto second = write(data);
    EXPECT_FALSE(blob->putRuns("v", "h", {second}));
    EXPECT_FALSE(blob->putRuns("v", "p", {second}));
    blob->discardRun(second.id);
    EXPECT_EQ(pieces(), 3);

    {
        ds::blob::PieceWriter abandoned(*database);
        abandoned.write(data.data(), data.size());
        abandoned.write(data.data(), data.size());
        EXPECT_TRUE(abandoned.stored());
    }
    EXPECT_EQ(pieces(), 3);

    EXPECT_TRUE(blob->remove("v", "p"));
    EXPECT_FALSE(blob->exists("v", "p"));
    EXPECT_EQ(pieces(), 0);

    EXPECT_TRUE(blob->putRuns("w", "p", {write(data)}));
    database->write<void>(ds::module::BlobModule(*database).deleteDurableVolume("w"));
    EXPECT_FALSE(blob->exists("w", "p"));
    EXPECT_EQ(pieces(), 0);
}

// Values over many pages of the file read back whole and in order, also after a replacement that moves the row.
TEST_F(BlobApiTest, ValuesOverManyPagesReadBackWhole) {
    auto pattern = [](std::size_t size, unsigned seed) {
        db::Bytes out(size);
        for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::byte>((i * 131 + seed) >> 3);
        return out;
    };
    const auto large = pattern(300 * 1024 + 7, 1);
    EXPECT_TRUE(blob->put("v", "large", large));
    EXPECT_EQ(blob->get("v", "large"), large);
    EXPECT_EQ(blob->getOption("v", "large"), large);
    volatileBlob->put("t", "large", large);
    const auto other = pattern(200 * 1024, 2);
    volatileBlob->put("t", "large", other);
    EXPECT_EQ(volatileBlob->get("t", "large"), other);
}

// A blob of one value reads back whole in one chunk whatever its size up to a piece, on either side of the size
// up to which the value comes with the row that locates it (64 KiB).
TEST_F(BlobApiTest, ValuesUpToAPieceOpenAsOneChunk) {
    using ds::blob::PieceBytes;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, PieceBytes}) {
        SCOPED_TRACE(size);
        const std::string handle = "h" + std::to_string(size);
        db::Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::byte>(i * 13 + size);
        ASSERT_TRUE(blob->put("v", handle, data));
        auto opened = blob->open("v", handle);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->first, size);
        const auto first = opened->second->next();
        if (size == 0) {
            EXPECT_FALSE(first);
            continue;
        }
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, data);
        EXPECT_FALSE(opened->second->next());
    }
}

TEST_F(BlobApiTest, DurableBatchIsOneTransaction) {
    EXPECT_TRUE(blob->put(std::vector<ds::blob::BlobTriple>{}).empty());
    ASSERT_TRUE(blob->put("v", "old", bytes("kept")));
    EXPECT_EQ(
        blob->put({{"v", "a", bytes("1")}, {"v", "a", bytes("2")}, {"v", "old", bytes("3")}, {"w", "a", bytes("4")}}),
        (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(text(blob->get("v", "a")), "1");
    EXPECT_EQ(text(blob->get("v", "old")), "kept");

    // One triple of a layer the catalog lacks: nothing of the batch stays, also what came before it.
    EXPECT_THROW(blob->put({{"v", "b", bytes("1")}, {"missing", "b", bytes("2")}, {"v", "c", bytes("3")}}),
                 DatabaseException);
    EXPECT_FALSE(blob->exists("v", "b"));
    EXPECT_FALSE(blob->exists("v", "c"));
    // A single write for such a layer fails too, as its layer not found; it does not answer false.
    EXPECT_THROW(blob->put("missing", "x", bytes("1")), NotFound);
}

TEST_F(BlobApiTest, VolatileBlobsAreReplaced) {
    volatileBlob->put("t", "h", bytes("first"));
    volatileBlob->put("t", "h", bytes("second"));
    EXPECT_EQ(text(volatileBlob->get("t", "h")), "second");
    EXPECT_EQ(count(*database, "SELECT COUNT(*) FROM BLOB_VOLATILE_VOLUME WHERE LAYER = 't'"), 1);
    EXPECT_FALSE(blob->exists("t", "h"));

    volatileBlob->put({{"t", "a", bytes("1")}, {"t", "a", bytes("2")}});
    EXPECT_EQ(text(volatileBlob->get("t", "a")), "2");
    volatileBlob->put(std::vector<ds::blob::BlobTriple>{});
    EXPECT_THROW(volatileBlob->put({{"t", "b", bytes("1")}, {"missing", "b", bytes("2")}}), DatabaseException);
    EXPECT_FALSE(volatileBlob->exists("t", "b"));

    EXPECT_TRUE(volatileBlob->remove("t", "h"));
    EXPECT_FALSE(volatileBlob->exists("t", "h"));
    EXPECT_EQ(failure<NotFound>([&] { volatileBlob->get("t", "h"); }), "None.get");
    EXPECT_FALSE(volatileBlob->remove("t", "h"));
}

// An opened volatile blob reads back as it was stored when it was opened, though it is replaced or removed before
// its last chunk is read, in a catalog file and in a catalog in memory alike; the write does not wait for the reader.
TEST_F(BlobApiTest, AnOpenedVolatileBlobReadsAsStoredWhenOpened) {
    using ds::blob::PieceBytes;
    db::Bytes first(3 * PieceBytes + 5);
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::byte>(i * 7 + 1);
    const db::Bytes second(2 * PieceBytes + 9, std::byte{0x5a});
    const std::vector<std::pair<std::string, std::shared_ptr<ds::CatalogDatabase>>> catalogs{
        {"file", database}, {"memory", openMemory("opened-volatile-blob")}};
    addLayer(*catalogs[1].second, "t", "volatile");
    for (const auto& [kind, catalog] : catalogs) {
        for (const bool replaced : {true, false}) {
            SCOPED_TRACE(kind + (replaced ? ", replaced" : ", removed"));
            VolatileBlobApi api(*catalog);
            api.put("t", "h", first);
            auto opened = api.open("t", "h");
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->first, first.size());
            auto read = opened->second->next();
            ASSERT_TRUE(read);
            if (replaced) {
                api.put("t", "h", second);
            } else {
                EXPECT_TRUE(api.remove("t", "h"));
            }
            while (auto chunk = opened->second->next()) read->insert(read->end(), chunk->begin(), chunk->end());
            EXPECT_EQ(*read, first);
            opened.reset();
            EXPECT_EQ(api.getOption("t", "h"), replaced ? std::optional<db::Bytes>(second) : std::nullopt);
        }
    }
    catalogs[1].second->close();
}

// A durable blob of pieces that is removed while it is read still reads whole, in a catalog file and in memory; the
// read writes nothing, and the pieces go once the reader is done (by the next write at the latest).
TEST_F(BlobApiTest, AnOpenedDurableBlobReadsWholeThoughRemoved) {
    using ds::blob::PieceBytes;
    const std::string whole(3 * PieceBytes + 5, 'd');
    const std::vector<std::pair<std::string, std::shared_ptr<ds::CatalogDatabase>>> catalogs{
        {"file", database}, {"memory", openMemory("opened-durable-blob")}};
    addLayer(*catalogs[1].second, "v", "versioned");
    for (const auto& [kind, catalog] : catalogs) {
        SCOPED_TRACE(kind);
        ds::blob::PieceWriter writer(*catalog);
        writer.write(reinterpret_cast<const std::byte*>(whole.data()), whole.size());
        BlobApi api(*catalog);
        ASSERT_TRUE(api.putRuns("v", "h", {writer.finish()}));
        auto opened = api.open("v", "h");
        ASSERT_TRUE(opened);
        std::string read = text(*opened->second->next());
        EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM BLOB_PIECE_READER"), 0);
        EXPECT_TRUE(api.remove("v", "h"));
        EXPECT_FALSE(api.exists("v", "h"));
        EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 1);
        read += contentOf(*opened->second);
        EXPECT_TRUE(read == whole) << read.size() << " bytes";
        opened.reset();
        catalog->retired().settle();
        EXPECT_TRUE(api.put("v", "after", db::Bytes(1, std::byte{1})));
        EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM BLOB_PIECE"), 0);
        EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM BLOB_PIECE_READER"), 0);
        EXPECT_EQ(count(*catalog, "SELECT COUNT(*) FROM BLOB_PIECE_KEPT"), 0);
    }
    catalogs[1].second->close();
}

TEST_F(BlobApiTest, LayerRemovalTakesOnlyItsOwnVolume) {
    ASSERT_TRUE(blob->put("v", "h", bytes("v")));
    ASSERT_TRUE(blob->put("w", "h", bytes("w")));
    volatileBlob->put("v", "h", bytes("volatile"));
    EXPECT_EQ(ds::module::BlobModule::durableVolumeTable().pk(), "PK_BLOB_DURABLE_VOLUME");
    // The layer row cannot go while blobs name it.
    EXPECT_THROW(exec(*database, "DELETE FROM CONFIG_LAYERS WHERE ID = 'w'"), DatabaseException);
    ds::module::BlobModule module(*database);
    database->run(module.deleteDurableVolume("v"));
    EXPECT_FALSE(blob->exists("v", "h"));
    EXPECT_TRUE(blob->exists("w", "h"));
    EXPECT_TRUE(volatileBlob->exists("v", "h"));
    database->run(module.deleteVolatileVolume("v"));
    EXPECT_FALSE(volatileBlob->exists("v", "h"));
    database->run(module.deleteDurableVolume("nothing"));
}

}  // namespace
