#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BlobTestSupport.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "support/RawHttp.h"

namespace {

using namespace ostrel::platform::data::local;
using blobtest::BLOBS;
using blobtest::json;
using dataservice::db::blob::PieceBytes;

// Bytes that differ from piece to piece and within one, so that a piece out of place shows.
std::string pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The blob service with the folder of its catalog file, read beside the service with a connection of its own.
class PiecedBlobTest : public ::testing::Test {
protected:
    PiecedBlobTest()
        : service_({dataservice::server::blob::BlobApiServlet::api()},
                   [this](dataservice::server::LocalDataServiceConfig& config) { folder_ = config.localDirectory; }) {}

    std::int64_t count(const std::string& sql) {
        SQLite::Database database((folder_ / "cat1.db").string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(database, sql);
        return query.executeStep() ? query.getColumn(0).getInt64() : -1;
    }
    std::int64_t pieces() { return count("SELECT COUNT(*) FROM \"BLOB_PIECE\""); }
    std::int64_t inOneValue(const std::string& handle) {
        return count("SELECT COUNT(*) FROM \"BLOB_DURABLE_VOLUME\" WHERE \"HANDLE\" = '" + handle + "'");
    }

    std::filesystem::path folder_;
    blobtest::BlobService service_;
};

// Blobs beyond one piece are kept in pieces and come back whole, also in ranges across pieces; up to one piece they
// stay one value, as every build of the layout reads them.
TEST_F(PiecedBlobTest, LargeBlobsGoInPiecesAndComeBackWhole) {
    auto client = service_.client();
    struct Case {
        std::string handle;
        std::size_t size;
        std::int64_t pieces;  // pieces added by the blob
    };
    const std::vector<Case> cases = {
        {"one", PieceBytes, 0},
        {"just-over", PieceBytes + 1, 2},
        {"many", 5 * PieceBytes + 123, 6},
    };
    std::int64_t total = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.handle);
        const auto body = pattern(test.size, static_cast<unsigned>(test.size));
        const auto path = BLOBS + "ver/data/" + test.handle;
        ASSERT_EQ(client.Put(path, body, "application/octet-stream")->status, 200);
        total += test.pieces;
        EXPECT_EQ(pieces(), total);
        EXPECT_EQ(inOneValue(test.handle), test.pieces == 0 ? 1 : 0);

        const auto got = client.Get(path);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, 200);
        EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(test.size));
        EXPECT_TRUE(got->body == body);
        EXPECT_EQ(client.Head(path)->status, 200);

        // Ranges at odd offsets, across the first piece's end, over several pieces and at the blob's end.
        const std::vector<std::pair<std::size_t, std::size_t>> ranges = {
            {0, 1},
            {1, 3},
            {PieceBytes - 5, 10},
            {PieceBytes - 4097, 8193},
            {3, test.size - 7},
            {test.size - 1, 1},
            {test.size / 2 + 1, test.size - test.size / 2 - 1},
        };
        for (const auto& [from, length] : ranges) {
            if (from + length > test.size) continue;
            SCOPED_TRACE(std::to_string(from) + "+" + std::to_string(length));
            const auto ranged = client.Get(
                path, {{"Range", "bytes=" + std::to_string(from) + "-" + std::to_string(from + length - 1)}});
            ASSERT_TRUE(ranged);
            EXPECT_EQ(ranged->status, 206);
            EXPECT_TRUE(ranged->body == body.substr(from, length));
        }

        const auto again = client.Put(path, "x", "application/octet-stream");
        EXPECT_EQ(again->status, 409);
        EXPECT_EQ(json(again).at("existingObject").at("contentLength").as_int64(),
                  static_cast<std::int64_t>(test.size));
    }

    // Deleting a pieced blob of an index layer deletes its pieces.
    const auto index = BLOBS + "idx/data/big";
    ASSERT_EQ(client.Put(index, pattern(2 * PieceBytes, 7), "application/octet-stream")->status, 200);
    EXPECT_EQ(pieces(), total + 2);
    EXPECT_EQ(client.Delete(index)->status, 202);
    EXPECT_EQ(client.Head(index)->status, 404);
    EXPECT_EQ(pieces(), total);
}

// A body that ends before its announced end stores nothing, however much of it came.
TEST_F(PiecedBlobTest, ABodyThatEndsEarlyStoresNothing) {
    for (const std::size_t sent : {std::size_t{100}, 3 * PieceBytes + 7}) {
        SCOPED_TRACE(sent);
        qev::test::RawConnection connection(service_.port());
        ASSERT_TRUE(connection.connected());
        const std::string head = "PUT " + BLOBS + "ver/data/cut HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " +
                                 "application/octet-stream\r\nContent-Length: " + std::to_string(sent + 1000) +
                                 "\r\n\r\n";
        ASSERT_TRUE(connection.send(head + pattern(sent, 3)));
        connection.shutdownWrite();
        // The server ends the exchange once it has read the end of the stream; by then the pieces are gone.
        connection.answer();
        auto client = service_.client();
        EXPECT_EQ(client.Head(BLOBS + "ver/data/cut")->status, 404);
        EXPECT_EQ(pieces(), 0);
    }
}

// The parts of a multipart upload are stored as they come; a replaced or cancelled part leaves no pieces.
TEST_F(PiecedBlobTest, MultipartPartsAreStoredInPieces) {
    auto client = service_.client();
    const auto start = [&](const std::string& handle) {
        const auto started = client.Post(BLOBS + "ver/data/" + handle + "/multiparts", "{}", "application/json");
        return std::string(json(started).at("links").at("uploadPart").at("href").as_string());
    };
    const auto partsOf = [](const std::string& href) { return href.substr(href.find("/blobstore/")); };
    const auto parts = partsOf(start("mp"));
    const auto first = pattern(2 * PieceBytes + 11, 1);
    const auto second = pattern(PieceBytes / 2, 2);
    ASSERT_EQ(client.Post(parts + "?partNumber=2", pattern(3 * PieceBytes, 9), "application/octet-stream")->status,
              200);
    ASSERT_EQ(client.Post(parts + "?partNumber=2", second, "application/octet-stream")->status, 200);
    ASSERT_EQ(client.Post(parts + "?partNumber=1", first, "application/octet-stream")->status, 200);
    EXPECT_EQ(pieces(), 3 + 1);  // the replaced part's three pieces went
    const auto upload = parts.substr(0, parts.size() - std::string("/parts").size());
    ASSERT_EQ(client.Put(upload, R"({"parts":[]})", "application/json")->status, 204);
    const auto got = client.Get(BLOBS + "ver/data/mp");
    EXPECT_EQ(got->get_header_value("Content-Length"), std::to_string(first.size() + second.size()));
    EXPECT_TRUE(got->body == first + second);

    const auto cancelled = partsOf(start("gone"));
    ASSERT_EQ(client.Post(cancelled + "?partNumber=1", first, "application/octet-stream")->status, 200);
    EXPECT_EQ(pieces(), 4 + 3);
    EXPECT_EQ(client.Delete(cancelled.substr(0, cancelled.size() - std::string("/parts").size()))->status, 204);
    EXPECT_EQ(pieces(), 4);
}

}  // namespace
