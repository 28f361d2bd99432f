#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "VolatileBlobTestSupport.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/server/StreamedBodies.h"
#include "support/Polling.h"
#include "support/RawHttp.h"

namespace large_volatile_blob_test {

namespace {

using namespace ostrel::platform::data::local;
using dataservice::db::blob::PieceBytes;
using servertest::getPattern;
using servertest::putPattern;
using volatiletest::VOLATILE;
using volatiletest::VolatileService;

// The volatile-blob service with its catalog file read beside it on a connection of the test's own.
class LargeVolatileBlobTest : public ::testing::Test {
protected:
    LargeVolatileBlobTest()
        : service_([this](dataservice::server::LocalDataServiceConfig& config) { folder_ = config.localDirectory; }) {}

    std::int64_t count(const std::string& sql) {
        SQLite::Database database((folder_ / "cat1.db").string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(database, sql);
        return query.executeStep() ? query.getColumn(0).getInt64() : -1;
    }
    std::int64_t pieces() { return count("SELECT COUNT(*) FROM \"BLOB_PIECE\""); }
    std::int64_t values(const std::string& handle) {
        return count("SELECT COUNT(*) FROM \"BLOB_VOLATILE_VOLUME\" WHERE \"HANDLE\" = '" + handle + "'");
    }
    std::int64_t runs(const std::string& handle) {
        return count("SELECT COUNT(*) FROM \"BLOB_VOLATILE_VOLUME_RUN\" WHERE \"HANDLE\" = '" + handle + "'");
    }
    httplib::Client client() {
        auto made = service_.client();
        made.set_read_timeout(std::chrono::minutes(2));  // a guard against a hang, never a figure under test
        return made;
    }

    std::filesystem::path folder_;
    VolatileService service_;
};

// Beyond one piece a blob is stored in pieces as its body arrives, with a Content-Length or chunked; up to one piece
// it stays one value. Each write replaces the blob wherever it was kept, and takes the replaced pieces with it.
TEST_F(LargeVolatileBlobTest, LargeBlobsGoInPiecesAndReplaceEachOther) {
    auto http = client();
    struct Case {
        std::uint64_t size;
        bool chunked;
        std::int64_t pieces;  // of the blob
    };
    const std::vector<Case> cases = {
        {PieceBytes, false, 0},         {PieceBytes, true, 0},
        {PieceBytes + 1, true, 2},      {5 * PieceBytes + 123, false, 6},
        {3 * PieceBytes, true, 3},      {10, true, 0},
        {2 * PieceBytes + 7, false, 3}, {0, true, 0},
    };
    const auto path = VOLATILE + "vol/data/h";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& test = cases[i];
        SCOPED_TRACE(std::to_string(test.size) + (test.chunked ? " chunked" : ""));
        const auto put = putPattern(http, path, test.size, i, test.chunked);
        ASSERT_TRUE(put);
        ASSERT_EQ(put->status, 200) << put->body;
        EXPECT_EQ(pieces(), test.pieces);
        EXPECT_EQ(values("h"), test.pieces == 0 ? 1 : 0);
        EXPECT_EQ(runs("h"), test.pieces == 0 ? 0 : 1);
        const auto got = getPattern(http, path, i);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.contentLength, std::to_string(test.size));
        EXPECT_EQ(got.received, test.size);
        EXPECT_TRUE(got.matches);
        EXPECT_EQ(http.Head(path)->status, 200);
    }
    ASSERT_EQ(putPattern(http, path, 4 * PieceBytes, 9, true)->status, 200);
    EXPECT_EQ(pieces(), 4);
    EXPECT_EQ(http.Delete(path)->status, 200);
    EXPECT_EQ(http.Head(path)->status, 404);
    EXPECT_EQ(http.Get(path)->status, 404);
    EXPECT_EQ(pieces(), 0);
    EXPECT_EQ(runs("h"), 0);
}

// A blob that an earlier build stored whole, in one value larger than a piece, still reads whole and is replaced.
TEST_F(LargeVolatileBlobTest, ABlobStoredWholeBeforeStillReads) {
    const auto whole = servertest::pattern(3 * PieceBytes + 5, 4);
    {
        SQLite::Database database((folder_ / "cat1.db").string(), SQLite::OPEN_READWRITE);
        SQLite::Statement insert(
            database,
            "INSERT INTO \"BLOB_VOLATILE_VOLUME\" (\"LAYER\", \"HANDLE\", \"DATA\") VALUES ('vol', "
            "'old', ?)");
        insert.bind(1, whole.data(), static_cast<int>(whole.size()));
        insert.exec();
    }
    auto http = client();
    const auto path = VOLATILE + "vol/data/old";
    const auto got = getPattern(http, path, 4);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.received, whole.size());
    EXPECT_TRUE(got.matches);
    ASSERT_EQ(putPattern(http, path, 2 * PieceBytes + 1, 5, false)->status, 200);
    EXPECT_EQ(values("old"), 0);
    EXPECT_EQ(runs("old"), 1);
    const auto replaced = getPattern(http, path, 5);
    EXPECT_EQ(replaced.received, 2 * PieceBytes + 1);
    EXPECT_TRUE(replaced.matches);
}

// A GET returns the whole blob that was stored when it began, though the blob is replaced or deleted while it is
// read; the write beside the reader is answered while the reader waits in the middle of the body.
TEST_F(LargeVolatileBlobTest, AReaderGetsTheBlobStoredWhenItBegan) {
    struct Case {
        std::string handle;
        std::function<httplib::Result(httplib::Client&, const std::string&)> write;
        std::int64_t piecesAfter;  // in the catalog once the reader is done and its end's collection ran
    };
    const std::uint64_t size = 24 * PieceBytes + 5;
    const std::vector<Case> cases = {
        {"deleted", [](httplib::Client& http, const std::string& path) { return http.Delete(path); }, 0},
        {"replaced",
         [&](httplib::Client& http, const std::string& path) { return putPattern(http, path, size + 7, 2, false); },
         25},
    };
    auto http = client();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.handle);
        const auto path = VOLATILE + "vol/data/" + test.handle;
        ASSERT_EQ(putPattern(http, path, size, 1, false)->status, 200);
        auto reader = client();
        servertest::receiveLittleAhead(reader);
        int written = 0;
        const auto got = getPattern(reader, path, 1, [&](std::uint64_t received) {
            if (written != 0 || received < PieceBytes) return;
            const auto answer = test.write(http, path);
            written = answer ? answer->status : -1;
        });
        EXPECT_EQ(written, 200);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.received, size);
        EXPECT_TRUE(got.matches);
        EXPECT_EQ(putPattern(http, VOLATILE + "vol/data/after", 10, 3, false)->status, 200);
        EXPECT_TRUE(::support::pollUntil([&] { return pieces() == test.piecesAfter; }, ::support::BackgroundWorkLimit,
                                         std::chrono::milliseconds(20)))
            << pieces() << " pieces";
    }
    const auto replaced = getPattern(http, VOLATILE + "vol/data/replaced", 2);
    EXPECT_EQ(replaced.received, size + 7);
    EXPECT_TRUE(replaced.matches);
    EXPECT_EQ(http.Get(VOLATILE + "vol/data/deleted")->status, 404);
}

// Beside a slow reader, writes that overwrite its layer many times over keep the catalog's log within its fold limit
// (plus a group's margin), during the read and after it; the reader gets the blob stored when it began, though that
// is replaced too. Once the read has ended and a write after it is answered, only the blobs stored keep pieces.
TEST_F(LargeVolatileBlobTest, TheLogBesideASlowReaderStaysWithinItsFoldLimit) {
    const auto bound = static_cast<std::uintmax_t>(common::db::DatabaseHandle::foldLimit + 16 * PieceBytes);
    const auto logSize = [&] { return servertest::sizeOrNothing(folder_ / "cat1.db-wal"); };
    auto http = client();
    const std::uint64_t size = 8 * PieceBytes + 3;
    const auto path = VOLATILE + "vol/data/read";
    ASSERT_EQ(putPattern(http, path, size, 1, false)->status, 200);
    auto reader = client();
    servertest::receiveLittleAhead(reader);
    // Its next request goes on the same connection, which the server takes up once the read has ended there.
    reader.set_keep_alive(true);
    // Twice the bound, in blobs of 4 MiB over ten handles: at most 40 MiB of them are stored at a time.
    const int writes = static_cast<int>(2 * bound / (4 * PieceBytes)) + 1;
    const auto read = servertest::readWhileOverwritten(
        reader, http, path, size, writes, 4 * PieceBytes,
        [](int i) { return VOLATILE + "vol/data/w" + std::to_string(i % 10); }, logSize);
    EXPECT_EQ(read.written, writes);
    EXPECT_TRUE(read.replaced);
    EXPECT_EQ(read.got.status, 200);
    EXPECT_EQ(read.got.received, size);
    EXPECT_TRUE(read.got.matches);
    EXPECT_LE(read.peak, bound);
    const auto replaced = getPattern(reader, path, 2);
    EXPECT_EQ(replaced.received, size);
    EXPECT_TRUE(replaced.matches);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(putPattern(http, VOLATILE + "vol/data/w0", 4 * PieceBytes, 5, false)->status, 200);
    EXPECT_LE(logSize(), bound);
    EXPECT_EQ(pieces(), 9 + 10 * 4);
}

// A body that ends before its end stores nothing and leaves the blob it would have replaced.
TEST_F(LargeVolatileBlobTest, ABodyThatEndsEarlyStoresNothing) {
    auto http = client();
    const auto path = VOLATILE + "vol/data/cut";
    ASSERT_EQ(http.Put(path, "kept", "application/octet-stream")->status, 200);
    const auto slice = servertest::pattern(PieceBytes, 1);
    for (const bool chunked : {true, false}) {
        SCOPED_TRACE(chunked ? "chunked" : "with a length");
        qev::test::RawConnection connection(service_.port());
        ASSERT_TRUE(connection.connected());
        std::string request = "PUT " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" +
                              (chunked ? std::string("Transfer-Encoding: chunked\r\n")
                                       : "Content-Length: " + std::to_string(4 * PieceBytes) + "\r\n") +
                              "\r\n";
        ASSERT_TRUE(connection.send(request));
        for (int i = 0; i < 3; ++i) {
            if (chunked) {
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", slice.size());
                ASSERT_TRUE(connection.send(size + slice + "\r\n"));
            } else {
                ASSERT_TRUE(connection.send(slice));
            }
        }
        connection.shutdownWrite();
        // The server ends the exchange once it has read the end of the stream; by then the pieces are gone.
        connection.answer();
        EXPECT_EQ(http.Get(path)->body, "kept");
        EXPECT_EQ(pieces(), 0);
    }
}

// Every size the upload limit admits is stored, beyond the engine's largest value (10^9 bytes); one byte more is
// refused before it is read, naming the limit.
TEST(VolatileBlobLimitTest, EveryBlobUpToTheUploadLimitIsStored) {
    VolatileService service;
    auto http = service.client();
    http.set_read_timeout(std::chrono::minutes(5));  // a guard against a hang, never a figure under test
    http.set_write_timeout(std::chrono::minutes(5));
    const std::uint64_t limit = dataservice::server::LocalDataServiceConfig::DefaultMaxVolatileUploadBytes;
    ASSERT_GT(limit, 1000000000u);
    const auto path = VOLATILE + "vol/data/edge";
    const auto put = putPattern(http, path, limit, 7, false);
    ASSERT_TRUE(put);
    ASSERT_EQ(put->status, 200) << put->body;
    const auto got = getPattern(http, path, 7);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.contentLength, std::to_string(limit));
    EXPECT_EQ(got.received, limit);
    EXPECT_TRUE(got.matches);

    const auto over = qev::test::rawExchange(service.port(), "PUT " + VOLATILE +
                                                                 "vol/data/over HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                                 "Content-Type: application/octet-stream\r\n"
                                                                 "Content-Length: " +
                                                                 std::to_string(limit + 1) + "\r\n\r\n");
    EXPECT_EQ(over.rfind("HTTP/1.1 413 ", 0), 0u) << over;
    EXPECT_NE(over.find(std::to_string(limit) + " bytes"), std::string::npos) << over;
    EXPECT_EQ(http.Head(VOLATILE + "vol/data/over")->status, 404);
}

}  // namespace

}  // namespace large_volatile_blob_test
