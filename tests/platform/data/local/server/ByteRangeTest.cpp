/*
 * Checks byte ranges at two levels. The first tests work on ByteRange and RangeOutputStream
 * directly: parsing a header value, the limits on start and end, and cutting blocks of data. The
 * later ones send Range headers to a running server that mounts the same servlet twice, with
 * automatic ranges on and off, and compare status, headers and body with slices of a known
 * 1000-byte body.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "ServerTestSupport.h"
#include "base/runtime/Source.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/common/server/utils/ByteRange.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

namespace {

using namespace ostrel::platform::data::local;
using base::httpserver::Exchange;
using common::server::utils::ByteRange;
using common::server::utils::RangeOutputStream;

// A case holds either the range expected or a part of the failure message; an empty optional
// selects the failure path.
TEST(ByteRangeTest, Parse) {
    struct Case {
        std::string value;
        std::optional<ByteRange> range;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"bytes=0-99", ByteRange(0, 99), ""},
        {"bytes=100-", ByteRange(100), ""},
        {"bytes=0-0", ByteRange(0, 0), ""},
        {"bytes=007-9", ByteRange(7, 9), ""},
        {"bytes=5-3", std::nullopt, "requirement failed: Range end must be >= start"},
        {"bytes=-500", std::nullopt, "Invalid byte range header value: bytes=-500"},
        {"bytes=0-1,5-6", std::nullopt, "Invalid byte range header value: bytes=0-1,5-6"},
        {"BYTES=0-1", std::nullopt, "Invalid byte range header value: BYTES=0-1"},
        {"bytes=a-b", std::nullopt, "Invalid byte range header value: bytes=a-b"},
        {"bytes= 0-1", std::nullopt, "Invalid byte range header value: bytes= 0-1"},
        {"items=0-1", std::nullopt, "Invalid byte range header value: items=0-1"},
        {"bytes=12345678901234567890-", std::nullopt, "For input string"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        if (test.range) {
            EXPECT_EQ(ByteRange::apply(test.value), *test.range);
            continue;
        }
        try {
            ByteRange::apply(test.value);
            // Reached only if nothing was thrown, so a value that parses by mistake fails the
            // test.
            ADD_FAILURE() << "parsed";
        } catch (const std::invalid_argument& failure) {
            EXPECT_NE(std::string(failure.what()).find(test.failure), std::string::npos) << failure.what();
        }
    }
    // Twenty digits exceed the largest signed 64-bit number, 9223372036854775807. The table above
    // catches the same failure as std::invalid_argument, so callers may handle it under either
    // type.
    EXPECT_THROW(ByteRange::apply("bytes=12345678901234567890-"), common::server::MalformedNumberException);
}

TEST(ByteRangeTest, InvariantsAndOffsets) {
    EXPECT_THROW(ByteRange(-1), std::invalid_argument);
    EXPECT_THROW(ByteRange(0, -2), std::invalid_argument);
    EXPECT_THROW(ByteRange(5, 3), std::invalid_argument);
    // Ends are inclusive, so the length is end - start + 1. An end just below the start, as in 0
    // to -1 or 5 to 4, is therefore the valid empty range; one step lower is refused.
    EXPECT_NO_THROW(ByteRange(0, -1));
    EXPECT_NO_THROW(ByteRange(5, 4));
    // offsetBy restates a range relative to data that begins further on. After 30 bytes the range
    // 10-20 lies wholly behind, which leaves the empty range.
    EXPECT_EQ(ByteRange(10, 20).offsetBy(30), ByteRange(0, -1));
    // The start, already passed, is held at 0 and the end becomes 20 - 14 = 6.
    EXPECT_EQ(ByteRange(10, 20).offsetBy(14), ByteRange(0, 6));
    // A range without an end stays open; only its start moves, 10 - 4 = 6.
    EXPECT_EQ(ByteRange(10).offsetBy(4), ByteRange(6));
    const std::string block = "0123456";
    EXPECT_TRUE(ByteRange(0, -1).sliceOffsetContent(block).empty());
    const auto inner = ByteRange(2, 4).sliceOffsetContent(block);
    EXPECT_EQ(std::string(inner.begin(), inner.end()), "234");
    EXPECT_TRUE(ByteRange(10, 20).contains(10));
    EXPECT_FALSE(ByteRange(10, 20).contains(21));
}

TEST(ByteRangeTest, LargestEndSelectsToTheEndOfTheBlock) {
    const std::string block = "0123456";
    // The end is the largest signed 64-bit number, so adding one to it to get a length or an
    // exclusive bound would overflow. The cut has to be limited by the block instead.
    const ByteRange range = ByteRange::apply("bytes=2-9223372036854775807");
    const auto slice = range.sliceOffsetContent(block);
    EXPECT_EQ(std::string(slice.begin(), slice.end()), "23456");
    std::string out;
    RangeOutputStream stream(range, [&](const char* data, std::size_t n) { out.append(data, n); });
    stream.write(block.data(), 0, block.size());
    EXPECT_EQ(out, "23456");
    // Only 7 bytes have gone by, far short of the end of the range, so the stream still counts as
    // unfinished.
    EXPECT_FALSE(stream.passed());
}

TEST(ByteRangeTest, StreamPassesExactlyTheRange) {
    std::string body;
    for (int i = 0; i < 40; ++i) body += static_cast<char>('A' + i % 26);
    // Feeds the 40-byte body in blocks of the given size and returns what the stream lets through;
    // size 1 uses the single-character overload.
    const auto cut = [&](std::size_t block) {
        std::string out;
        RangeOutputStream stream(ByteRange(10, 20), [&](const char* data, std::size_t n) { out.append(data, n); });
        if (block == 1) {
            for (const char c : body) stream.write(c);
        } else {
            const std::string padded = "xx" + body;  // blocks given as parts of a larger array
            for (std::size_t at = 0; at < body.size(); at += block) {
                // The offset skips the two padding characters, so a stream that ignored it would
                // cut the wrong bytes. The last block may be shorter: with blocks of 7, five are
                // full and the sixth has 5 bytes.
                stream.write(padded.data(), 2 + at, std::min(block, body.size() - at));
            }
        }
        return out;
    };
    EXPECT_EQ(cut(body.size()), body.substr(10, 11));
    // The range starts inside the second block (bytes 7-13), which gives 4 bytes, and ends exactly
    // with the third (14-20), which gives 7: 11 in all.
    EXPECT_EQ(cut(7), body.substr(10, 11));
    EXPECT_EQ(cut(1), body.substr(10, 11));
}

std::string thousandBytes() {
    std::string body;
    for (int i = 0; i < 1000; ++i) body += static_cast<char>('0' + i % 10);
    return body;
}

// GET routes answering the same 1000 bytes as a string, as a stream of known length and as a stream of unknown
// length; a UTF-8 text; a 404.
class RangedServlet : public dataservice::server::BaseServlet {
public:
    explicit RangedServlet(bool autoRange) : BaseServlet(nullptr, autoRange) {}

protected:
    void servletRoutes(base::httpserver::Routes& routes) override {
        routes.get("/body", [](Exchange& e) {
            // Set by hand to the full length, so a cut answer has to replace it with the length of
            // the part.
            e.response().set_header("Content-Length", "1000");
            e.response().set_content(thousandBytes(), "application/octet-stream");
        });
        routes.get("/stream", [](Exchange& e) { e.sendSource(blocks(), "application/octet-stream", 1000); });
        // No length is given here, so there is no total to put in a Content-Range and the answer
        // goes out whole.
        routes.get("/chunked", [](Exchange& e) { e.sendSource(blocks(), "application/octet-stream"); });
        routes.get("/text", [](Exchange& e) {
            e.response().set_content("h\xc3\xa9llo w\xc3\xb6rld", "text/plain; charset=UTF-8");
        });
        routes.get("/missing", [](Exchange&) { throw common::NoSuchElementException("gone"); });
    }

private:
    static base::runtime::SourcePtr blocks() {
        // Builds a new source for each request, as a source is handed over to the answer that
        // sends it.
        return std::make_unique<base::runtime::MemorySource>(base::runtime::toChunk(thousandBytes()), 7);
    }
};

class RangeRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mounter is shared by all users of TestBootstrap. It must be set before the server
        // starts, and is cleared afterwards so that it does not leak into other tests.
        servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
            context.mount("/ranged", std::make_shared<RangedServlet>(true));
            context.mount("/plain", std::make_shared<RangedServlet>(false));
        };
        server_.start(false);
        servertest::TestBootstrap::mounter() = nullptr;
    }
    httplib::Result get(const std::string& path, const std::string& range, bool head = false) {
        httplib::Client client("127.0.0.1", server_.port());
        httplib::Headers headers;
        // An empty string sends no Range header at all, which is the plain 200 case.
        if (!range.empty()) headers.emplace("Range", range);
        return head ? client.Head(path, headers) : client.Get(path, headers);
    }
    servertest::TestServer server_;
};

TEST_F(RangeRequestTest, Cases) {
    const auto body = thousandBytes();
    struct Case {
        std::string range;
        int status;
        std::string contentRange;
        std::string content;  // for 206 and 200
    };
    // The body ends at byte 999. An end beyond that is lowered to it, a start beyond it gives 416
    // with the total, and a value that does not parse gives 400 rather than being ignored.
    const std::vector<Case> cases = {
        {"bytes=0-99", 206, "bytes 0-99/1000", body.substr(0, 100)},
        {"bytes=100-", 206, "bytes 100-999/1000", body.substr(100)},
        {"bytes=990-2000", 206, "bytes 990-999/1000", body.substr(990)},
        {"bytes=0-0", 206, "bytes 0-0/1000", body.substr(0, 1)},
        {"bytes=007-9", 206, "bytes 7-9/1000", body.substr(7, 3)},
        {"bytes=5000-", 416, "bytes */1000", ""},
        {"bytes=1000-1001", 416, "bytes */1000", ""},
        {"bytes=5-3", 400, "", ""},
        {"bytes=-500", 400, "", ""},
        {"BYTES=0-99", 400, "", ""},
        {"bytes=12345678901234567890-", 400, "", ""},
        {"bytes=0-1,5-6", 400, "", ""},
        {"bytes=abc", 400, "", ""},
        {"", 200, "", body},
    };
    for (const std::string path : {"/ranged/body", "/ranged/stream"}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(path + " " + test.range);
            const auto answer = get(path, test.range);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, test.status);
            // An empty expectation means the header is not compared here; its absence is checked
            // for 400 only.
            if (!test.contentRange.empty()) {
                EXPECT_EQ(answer->get_header_value("Content-Range"), test.contentRange);
            }
            if (test.status == 400) {
                EXPECT_FALSE(answer->has_header("Content-Range"));
            }
            if (test.status == 416 || test.status == 400) {
                EXPECT_NE(answer->body.find("\"error\""), std::string::npos) << answer->body;
            } else {
                EXPECT_EQ(answer->body, test.content);
                EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(test.content.size()));
            }
        }
    }
}

TEST_F(RangeRequestTest, AnswersThatAreNotCut) {
    const auto body = thousandBytes();
    struct Case {
        std::string path;
        bool head;
        int status;
    };
    // Four reasons to leave an answer alone: a HEAD request, a status other than 200, automatic
    // ranges switched off, and a length not known beforehand.
    for (const auto& test : {Case{"/ranged/body", true, 200}, Case{"/ranged/missing", false, 404},
                             Case{"/plain/body", false, 200}, Case{"/ranged/chunked", false, 200}}) {
        SCOPED_TRACE(test.path);
        const auto answer = get(test.path, "bytes=0-99", test.head);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        EXPECT_FALSE(answer->has_header("Content-Range"));
        if (test.status == 200 && !test.head) {
            EXPECT_EQ(answer->body, body);
        }
    }
}

TEST_F(RangeRequestTest, TextIsCutAsUtf8Bytes) {
    const auto answer = get("/ranged/text", "bytes=1-2");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 206);
    EXPECT_EQ(answer->body, "\xc3\xa9");
    // Both accented letters take two bytes, so the 11 characters make 13 bytes, and bytes 1-2 are
    // exactly the first of those letters.
    EXPECT_EQ(answer->get_header_value("Content-Range"), "bytes 1-2/13");
}

}  // namespace
