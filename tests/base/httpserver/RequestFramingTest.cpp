/*
 * Checks how the HTTP server decides where a request's head and body end, first on the parsing
 * functions alone and then over real connections. HeadCheck::of judges a complete head and reports
 * a status, a framing and a length, while ChunkedDecoder turns chunked bytes into data. The later
 * tests start a FramingServer, send raw bytes to its port and compare the answer with what the
 * routes recorded. Counting status lines in the answer shows whether bytes behind a refused
 * request were taken for another request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "base/httpserver/HttpServer.h"
#include "base/httpserver/RequestFraming.h"
#include "support/RawHttp.h"
#include "support/TextCount.h"

namespace {

using namespace base::httpserver;
using qev::test::RawConnection;
using qev::test::rawExchange;
using support::countOf;

// Begins a valid HTTP/1.1 head but leaves out the blank line that closes it, so a case can append
// its own header lines and must then add the final CRLF itself. It already holds a Host line,
// which is why appending another one tests a repeated Host.
const std::string LINE = "POST /x HTTP/1.1\r\nHost: h\r\n";

TEST(HeadCheckTest, RefusesWhatAProxyCouldReadDifferently) {
    struct Case {
        // A std::string because one row holds a NUL byte: its explicit count of 12 keeps the bytes
        // behind the NUL, which a plain literal would lose. In the \x01 row the literal is split,
        // since a b directly after it would be read as a further hex digit.
        std::string head;
        // 0 stands for an accepted head. For the other values the framing and length columns are
        // fillers that the loop does not compare.
        int status;
        BodyFraming framing;
        std::uint64_t length;
    };
    // A length of 0 is reported as BodyFraming::None, the same as no length at all. Equal lengths
    // on two lines pass, but "5, 5" on one line is refused. The largest length taken is
    // 9223372036854775807, the top of a signed 64-bit integer; one more gives 400. The X-Long rows
    // sit on either side of the line limit: 8 characters of name and separator, 8182 of value and
    // the CRLF make 8192 and pass, while one more character gives 431.
    const std::vector<Case> cases = {
        {LINE + "\r\n", 0, BodyFraming::None, 0},
        {LINE + "Content-Length: 12\r\n\r\n", 0, BodyFraming::Length, 12},
        {LINE + "Content-Length: 0\r\n\r\n", 0, BodyFraming::None, 0},
        {LINE + "Content-Length: 5\r\ncontent-length: 5\r\n\r\n", 0, BodyFraming::Length, 5},
        {LINE + "Content-Length: 9223372036854775807\r\n\r\n", 0, BodyFraming::Length, 9223372036854775807u},
        {LINE + "X-Long: " + std::string(8192 - 10, 'a') + "\r\n\r\n", 0, BodyFraming::None, 0},
        {"GET /x HTTP/1.0\r\n\r\n", 0, BodyFraming::None, 0},
        {LINE + "Transfer-Encoding: chunked\r\n\r\n", 0, BodyFraming::Chunked, 0},
        {LINE + "Transfer-Encoding: Chunked \r\n\r\n", 0, BodyFraming::Chunked, 0},
        {LINE + "X-Empty:\r\nX-Tab: a\tb\r\nX-Utf8: \xc3\xa9\r\n\r\n", 0, BodyFraming::None, 0},
        {"GET /?q=a=b HTTP/1.0\r\n\r\n", 0, BodyFraming::None, 0},
        // Two lengths, a length and a coding, malformed lengths.
        {LINE + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 5, 6\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: -1\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: +5\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 0x10\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: \r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 99999999999999999999\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 9223372036854775808\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 5, 5\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length: 5,\r\n\r\n", 400, BodyFraming::None, 0},
        // Framing that an HTTP/1.0 sender does not know; Host missing or repeated.
        {"POST /x HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST /x HTTP/1.0\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST /x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Host: h\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "host: other\r\n\r\n", 400, BodyFraming::None, 0},
        // A header line longer than the library reads.
        {LINE + "X-Long: " + std::string(8192 - 9, 'a') + "\r\n\r\n", 431, BodyFraming::None, 0},
        // Header lines.
        {LINE + "Host h\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "Content-Length : 5\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + " Host: h\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "X-A: a\r\n continued\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "X-A: a\r\n\tcontinued\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + std::string("X-A: a\0b\r\n\r\n", 12), 400, BodyFraming::None, 0},
        {LINE + "X-A: a\x01"
                "b\r\n\r\n",
         400, BodyFraming::None, 0},
        {LINE + "X-A: a\x7f\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "X-A: a\nX-B: b\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "X-A: a\rX-B: b\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + ": nameless\r\n\r\n", 400, BodyFraming::None, 0},
        {LINE + "X(A): a\r\n\r\n", 400, BodyFraming::None, 0},
        // Request lines.
        {"POST  /x HTTP/1.1\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST /x HTTP/2.0\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST /x y HTTP/1.1\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST /x\x01 HTTP/1.1\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST /x HTTP/1.1 \r\n\r\n", 400, BodyFraming::None, 0},
        {"POST x HTTP/1.1\r\nHost: h\r\n\r\n", 400, BodyFraming::None, 0},
        {"POST http://h/x HTTP/1.1\r\nHost: h\r\n\r\n", 400, BodyFraming::None, 0},
        {"OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n", 400, BodyFraming::None, 0},
        // Codings and methods the server does not implement.
        {LINE + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501, BodyFraming::None, 0},
        {LINE + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n", 501, BodyFraming::None, 0},
        {LINE + "Transfer-Encoding: identity\r\n\r\n", 501, BodyFraming::None, 0},
        {LINE + "Transfer-Encoding: \r\n\r\n", 400, BodyFraming::None, 0},
        {"TRACE /x HTTP/1.1\r\n\r\n", 501, BodyFraming::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const auto check = HeadCheck::of(c.head);
        EXPECT_EQ(check.status, c.status) << check.reason;
        if (c.status == 0) {
            EXPECT_EQ(check.framing, c.framing);
            EXPECT_EQ(check.length, c.length);
        } else {
            // A refusal has to explain itself. The reason is also printed above when the status is
            // not the expected one.
            EXPECT_FALSE(check.reason.empty());
        }
    }
}

TEST(HeadCheckTest, AnAbsoluteTargetOfThisServerIsReadInOriginForm) {
    const HeadCheck::OwnAuthority ours = [](std::string_view authority) {
        return namesServer(authority, "127.0.0.1", 8080);
    };
    struct Case {
        std::string head;
        int status;
        // The head rewritten to origin form. It stays empty when the head is refused and also when
        // the target already had that form, as for /plain, so an empty value alone does not mean
        // failure.
        std::string originHead;
    };
    const std::vector<Case> cases = {
        {"GET http://127.0.0.1:8080/a/b?c=d HTTP/1.1\r\nHost: 127.0.0.1:8080\r\nX-A: 1\r\n\r\n", 0,
         "GET /a/b?c=d HTTP/1.1\r\nX-A: 1\r\nHost: 127.0.0.1:8080\r\n\r\n"},
        // The authority stands for the Host header, which an HTTP/1.0 request may leave out.
        {"PUT HTTP://LOCALHOST:8080/x HTTP/1.1\r\nhost: other\r\nContent-Length: 2\r\n\r\n", 0,
         "PUT /x HTTP/1.1\r\nContent-Length: 2\r\nHost: LOCALHOST:8080\r\n\r\n"},
        {"GET http://127.0.0.1:8080 HTTP/1.0\r\n\r\n", 0, "GET / HTTP/1.0\r\nHost: 127.0.0.1:8080\r\n\r\n"},
        {"GET http://127.0.0.1:8080?q HTTP/1.1\r\nHost: h\r\n\r\n", 0,
         "GET /?q HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n\r\n"},
        {"GET /plain HTTP/1.1\r\nHost: h\r\n\r\n", 0, ""},
        // Another server, another scheme, no authority, and what an HTTP/1.1 request must carry still.
        {"GET http://example.com:8080/x HTTP/1.1\r\nHost: example.com:8080\r\n\r\n", 400, ""},
        {"GET http://127.0.0.1:8081/x HTTP/1.1\r\nHost: h\r\n\r\n", 400, ""},
        {"GET http://127.0.0.1/x HTTP/1.1\r\nHost: h\r\n\r\n", 400, ""},
        {"GET http://user@127.0.0.1:8080/x HTTP/1.1\r\nHost: h\r\n\r\n", 400, ""},
        {"GET https://127.0.0.1:8080/x HTTP/1.1\r\nHost: h\r\n\r\n", 400, ""},
        {"GET http:///x HTTP/1.1\r\nHost: h\r\n\r\n", 400, ""},
        {"GET http://127.0.0.1:8080/x HTTP/1.1\r\n\r\n", 400, ""},
        {"GET http://127.0.0.1:8080/x HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const auto check = HeadCheck::of(c.head, ours);
        EXPECT_EQ(check.status, c.status) << check.reason;
        EXPECT_EQ(check.originHead, c.originHead);
    }
    // Without a rule for the server's authorities, no absolute target is taken.
    EXPECT_EQ(HeadCheck::of(cases.front().head).status, 400);
}

TEST(HeadCheckTest, AnAuthorityNamesTheServerByItsPortAndHost) {
    struct Case {
        std::string authority;
        std::string host;  // the server's
        int port;
        bool ours;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:8080", "127.0.0.1", 8080, true},
        {"localhost:8080", "127.0.0.1", 8080, true},
        {"127.0.0.2:8080", "127.0.0.1", 8080, true},
        {"[::1]:8080", "127.0.0.1", 8080, true},
        {"[::1]:8080", "::1", 8080, true},
        {"Host.Example:8080", "host.example", 8080, true},
        {"anything:8080", "0.0.0.0", 8080, true},
        {"127.0.0.1", "127.0.0.1", 80, true},
        {"127.0.0.1:", "127.0.0.1", 80, true},
        {"127.0.0.1:08080", "127.0.0.1", 8080, true},
        {"127.0.0.1:8081", "127.0.0.1", 8080, false},
        {"127.0.0.1", "127.0.0.1", 8080, false},
        {"example.com:8080", "127.0.0.1", 8080, false},
        {"localhost:8080", "192.0.2.1", 8080, false},
        {"127.0.0.1.evil:8080", "127.0.0.1", 8080, false},
        {"u@127.0.0.1:8080", "127.0.0.1", 8080, false},
        {"127.0.0.1:80:80", "127.0.0.1", 80, false},
        {"[::1:8080", "::1", 8080, false},
        {"[::1]x:8080", "::1", 8080, false},
        {":8080", "0.0.0.0", 8080, false},
        {"127.0.0.1:123456", "127.0.0.1", 8080, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesServer(c.authority, c.host, c.port), c.ours) << c.authority << " of " << c.host << ":" << c.port;
    }
}

TEST(ChunkedDecoderTest, ReadsStrictChunksOnly) {
    struct Case {
        std::string bytes;
        ChunkedDecoder::State state;
        std::string data;
        // Counts the size lines, CRLFs and trailers along with the data: "5\r\nhello\r\n0\r\n\r\n"
        // is 3 + 7 + 5 = 15. Where the state is More, the whole input has been consumed.
        std::size_t consumed;  // of the bytes, when the body ended
    };
    // The start of a following request on the same connection. The decoder must leave it alone: of
    // the 42 bytes in that row it consumes 26, and the remaining 16 belong to the next head.
    const std::string tail = "GET / HTTP/1.1\r\n";
    // Sizes are hexadecimal, so A announces ten bytes, and 17 digits need more than 64 bits and
    // are refused. A last chunk may be written as several zeros. Data handed over before an error
    // is not taken back: with "helloX" the receiver already has "hello" when the missing CRLF is
    // noticed, so a caller must look at the final state before it uses what it collected.
    const std::vector<Case> cases = {
        {"5\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Done, "hello", 15},
        {"5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n" + tail, ChunkedDecoder::State::Done, "hello world", 26},
        {"A;name=value\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n", ChunkedDecoder::State::Done, "0123456789", 45},
        {"5 ;x\r\nhello\r\n000\r\n\r\n", ChunkedDecoder::State::Done, "hello", 20},
        {"0\r\n\r\n", ChunkedDecoder::State::Done, "", 5},
        // Never ends: more is needed.
        {"5\r\nhello\r\n", ChunkedDecoder::State::More, "hello", 10},
        {"5\r\nhel", ChunkedDecoder::State::More, "hel", 6},
        {"0\r\n", ChunkedDecoder::State::More, "", 3},
        // Malformed.
        {"x\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"5x\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"-5\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"+5\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {" 5\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"0x5\r\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"11111111111111111\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"5\nhello\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"5\r\nhelloX\r\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "hello", 0},
        {"5\r\nhello\n0\r\n\r\n", ChunkedDecoder::State::Invalid, "hello", 0},
        {"0\r\nno colon\r\n\r\n", ChunkedDecoder::State::Invalid, "", 0},
        {"\r\n", ChunkedDecoder::State::Invalid, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Whole, and a byte at a time: the same outcome.
        for (const bool bytewise : {false, true}) {
            ChunkedDecoder decoder;
            std::string data;
            std::size_t consumed = 0;
            // Appends, because one chunk can arrive in several calls; fed a byte at a time,
            // "hello" cannot come in one piece. Returning true asks for more.
            const auto receive = [&](const char* d, std::size_t n) {
                data.append(d, n);
                return true;
            };
            if (bytewise) {
                // Stops as soon as the state leaves More. Otherwise the tail would be fed to a
                // finished decoder, and the sum could not be compared with the count from the
                // single call.
                for (std::size_t i = 0; i < c.bytes.size() && decoder.state() == ChunkedDecoder::State::More; ++i) {
                    consumed += decoder.feed(c.bytes.data() + i, 1, receive);
                }
            } else {
                consumed = decoder.feed(c.bytes.data(), c.bytes.size(), receive);
            }
            EXPECT_EQ(decoder.state(), c.state);
            EXPECT_EQ(data, c.data);
            // How far the decoder reads before it notices malformed input is left open, so the
            // count is compared for the other two states alone.
            if (c.state != ChunkedDecoder::State::Invalid) {
                EXPECT_EQ(consumed, c.consumed);
            }
        }
    }
    // A receiver that answers false stops the decoder.
    ChunkedDecoder decoder;
    const std::string body = "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n";
    // 8 is the size line "5\r\n" plus the five bytes of "hello". The data that the receiver turned
    // down still counts as consumed, while its CRLF and the second chunk are left unread.
    EXPECT_EQ(decoder.feed(body.data(), body.size(), [](const char*, std::size_t) { return false; }), 8u);
    EXPECT_TRUE(decoder.stopped());
}

// A server whose routes record what they were given.
class FramingServer {
public:
    // The routes are added before start, so the first request already finds them. Their handlers
    // capture this and write to members that the test reads from its own thread, which is why
    // those members need a lock or an atomic.
    explicit FramingServer(ServerOptions options = {}) : server_(options) {
        server_.router().add("PUT", "/store", [this](Exchange& e) {
            std::string body;
            // Hands the body over piece by piece and returns whether all of it came. When it
            // returns false, body may hold the part that did arrive.
            const bool whole = e.readBody([&](const char* data, std::size_t n) {
                body.append(data, n);
                return true;
            });
            // Keeping whole bodies alone lets a test read from stored() whether a cut body was
            // mistaken for a complete one.
            if (whole) {
                std::lock_guard lock(mutex_);
                stored_.push_back(body);
            }
            e.response().status = whole ? 200 : 400;
            e.response().set_content(std::to_string(body.size()), "text/plain");
        });
        server_.router().add("POST", "/json", [](Exchange& e) { e.response().set_content(e.body(), "text/plain"); });
        // Counts its calls and leaves the body unread, so actions() tells whether a request got as
        // far as a route.
        server_.router().add("PUT", "/submit", [this](Exchange& e) {
            ++actions_;
            e.response().status = 202;
        });
        // Echoes the Host and target as the route sees them, which makes the rewriting of an
        // absolute target visible to the client.
        server_.router().add("GET", "/where", [](Exchange& e) {
            e.response().set_content(e.header("Host") + " " + e.request().target, "text/plain");
        });
        // The brackets keep empty names and values visible in the answer.
        server_.router().add("GET", "/params", [](Exchange& e) {
            std::string text;
            for (const auto& [name, value] : e.request().params) text += "[" + name + "]=[" + value + "]";
            e.response().set_content(text, "text/plain");
        });
        server_.start();
    }
    // The handlers use mutex_, stored_ and actions_, which are declared after server_ and
    // therefore destroyed before it. Stopping and joining here ends the server's work while those
    // members still exist.
    ~FramingServer() {
        server_.stop();
        server_.join();
    }
    int port() const { return server_.port(); }
    // Returns a copy made under the lock, so the caller can go through it while handlers add more.
    std::vector<std::string> stored() {
        std::lock_guard lock(mutex_);
        return stored_;
    }
    int actions() const { return actions_; }

private:
    HttpServer server_;
    std::mutex mutex_;
    std::vector<std::string> stored_;
    // Atomic, since handlers increment it and the test reads it without taking mutex_.
    std::atomic<int> actions_{0};
};

TEST(HttpServerStrictFramingTest, AmbiguousHeadsAreRefusedAndEndTheConnection) {
    FramingServer server;
    // A complete request that serves as the body in the first case. That case gives two lengths, 0
    // and the size of this text. A server that believed the 0 would run this as a request of its
    // own, which would show as a second status line and as a counted action.
    const std::string next = "PUT /submit HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\n";
    const std::vector<std::pair<std::string, int>> cases = {
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\nContent-Length: " + std::to_string(next.size()) +
             "\r\n\r\n" + next,
         400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nX-No-Colon\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nContent-Length : 0\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\n" + std::string("X-A: a\0b\r\n", 10) + "\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nX-A: a\r\n folded\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", 501},
        {"PUT /submit HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nHost: h\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 400},
        {"PUT submit HTTP/1.1\r\nHost: h\r\n\r\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nContent-Length: 5, 5\r\n\r\nhello", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nContent-Length: 9223372036854775808\r\n\r\nhello", 400},
        // Within the head's limit of 64 KiB, but longer than a header line may be.
        {"PUT /submit HTTP/1.1\r\nHost: h\r\nX-Long: " + std::string(10000, 'a') + "\r\n\r\n", 431},
        // A head whose lines end in a bare LF never ends: refused at once, not after the head time.
        {"PUT /submit HTTP/1.1\nHost: h\n\n", 400},
        {"PUT /submit HTTP/1.1\r\nHost: h\r\n\n", 400},
    };
    for (const auto& [request, status] : cases) {
        SCOPED_TRACE(request);
        // The service closes the connection after the answer; the wait is only a guard.
        const auto answer = rawExchange(server.port(), request, false, 5000);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::to_string(status) + " ")) << answer;
        EXPECT_EQ(countOf(answer, "Connection: close\r\n"), 1u) << answer;
        EXPECT_NE(answer.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos) << answer;
        // Several cases send bytes behind the refused head, such as "0\r\n\r\n" or "hello". A
        // single status line shows that none of them was answered as a request.
        EXPECT_EQ(countOf(answer, "HTTP/1.1 "), 1u) << answer;
    }
    EXPECT_EQ(server.actions(), 0) << "no refused request reaches its route";
}

TEST(HttpServerStrictFramingTest, ARequestWithoutBodyOrLengthHasAnEmptyBody) {
    FramingServer server;
    for (const std::string version : {"HTTP/1.1", "HTTP/1.0"}) {
        // Answered at once: the server waits for no body.
        const auto answer = rawExchange(server.port(), "PUT /submit " + version + "\r\nHost: h\r\n\r\n", false, 1000);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 202 ")) << answer;
        EXPECT_EQ(countOf(answer, "HTTP/1.1 "), 1u) << answer;
        EXPECT_EQ(answer.find("HTTP/1.1 400"), std::string::npos) << answer;
    }
    // One action for each version. This has to be checked before the exchange below, which adds
    // two more.
    EXPECT_EQ(server.actions(), 2);
    // Kept alive: the next request on the connection is answered too.
    const auto two = rawExchange(server.port(),
                                 "PUT /submit HTTP/1.1\r\nHost: h\r\n\r\n"
                                 "PUT /submit HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(countOf(two, "HTTP/1.1 202 "), 2u) << two;
}

TEST(HttpServerStrictFramingTest, BodiesAreTakenOnlyWhole) {
    FramingServer server;
    const std::string put = "PUT /store HTTP/1.1\r\nHost: h\r\n";
    struct Case {
        std::string name;
        std::string request;
        bool endSending;  // the client stops sending after the bytes and waits for an answer
        std::string status;
        std::vector<std::string> stored;
    };
    // The rows that end the sending are well formed as far as they go, so the end of input is what
    // reveals the missing rest: 5000 of 1000000 bytes, no last chunk, or 5 bytes of a chunk whose
    // size 10 is hexadecimal for 16. The malformed rows can be refused from their bytes while the
    // client's side is still open.
    const std::vector<Case> cases = {
        {"whole", put + "Content-Length: 5\r\nConnection: close\r\n\r\nhello", false, "200", {"hello"}},
        {"chunked",
         put + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\n\r\n",
         false,
         "200",
         {"hello"}},
        {"short", put + "Content-Length: 1000000\r\n\r\n" + std::string(5000, 'x'), true, "400", {}},
        {"chunked without end", put + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true, "400", {}},
        {"cut in a chunk", put + "Transfer-Encoding: chunked\r\n\r\n10\r\nhello", true, "400", {}},
        {"bad chunk size", put + "Transfer-Encoding: chunked\r\n\r\n5x\r\nhello\r\n0\r\n\r\n", false, "400", {}},
        {"no CRLF after a chunk", put + "Transfer-Encoding: chunked\r\n\r\n5\r\nhelloXX0\r\n\r\n", false, "400", {}},
    };
    // The rows share one server, so each row compares just the bodies added since the row before
    // it. After the first two rows this is 2, and the remaining rows must not add to it.
    std::size_t storedBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = rawExchange(server.port(), c.request, c.endSending);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status + " ")) << answer;
        const auto stored = server.stored();
        EXPECT_EQ(std::vector<std::string>(stored.begin() + static_cast<std::ptrdiff_t>(storedBefore), stored.end()),
                  c.stored);
        storedBefore = stored.size();
        // After a body that was not read to its end, the start of a next request cannot be told,
        // so the connection has to close. The rows with 200 ask for the close themselves and would
        // prove nothing here.
        if (c.status != "200") {
            EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
        }
    }
    // A JSON body that ends early is refused as such, and a coded one is read decoded.
    const auto shortJson =
        rawExchange(server.port(), "POST /json HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\n{\"a\"", true);
    EXPECT_TRUE(shortJson.starts_with("HTTP/1.1 400 ")) << shortJson;
    const auto coded = rawExchange(server.port(),
                                   "POST /json HTTP/1.1\r\nHost: h\r\nContent-Encoding: br\r\nContent-Length: 2\r\n"
                                   "Connection: close\r\n\r\n{}");
    // The coding alone decides: br is answered with 415 although the two bytes sent are plain
    // JSON.
    EXPECT_TRUE(coded.starts_with("HTTP/1.1 415 ")) << coded;
}

TEST(HttpServerStrictFramingTest, AQueryValueKeepsItsEqualsSigns) {
    FramingServer server;
    const auto answer = rawExchange(server.port(),
                                    "GET /params?query=name==x&deleteQuery=a%3Db=c&flag&=v&plus=a+b HTTP/1.1\r\n"
                                    "Host: h\r\nConnection: close\r\n\r\n");
    // The parameters come out ordered by name, not in the order sent. A pair is cut at its first
    // equals sign, so query keeps "name==x", and a%3Db=c becomes "a=b=c" once decoded. A plus sign
    // means a blank here, whereas splitPath leaves it as it is in a path.
    EXPECT_TRUE(answer.ends_with("[deleteQuery]=[a=b=c][flag]=[][plus]=[a b][query]=[name==x]")) << answer;
}

TEST(HttpServerStrictFramingTest, AnAbsoluteTargetThatNamesTheServerIsAnswered) {
    FramingServer server;
    const std::string own = "127.0.0.1:" + std::to_string(server.port());
    // Requests in both forms follow one another on one connection.
    const auto answers = rawExchange(server.port(), "GET http://" + own + "/where?a=1 HTTP/1.1\r\nHost: " + own +
                                                        "\r\n\r\n"
                                                        "PUT http://localhost:" +
                                                        std::to_string(server.port()) +
                                                        "/store HTTP/1.1\r\nHost: other\r\nContent-Length: 5\r\n"
                                                        "\r\nhello"
                                                        "GET /where HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(countOf(answers, "HTTP/1.1 200 "), 3u) << answers;
    // The answer's text has no line end of its own, so the next status line follows it directly.
    // Finding the two joined shows that the route saw the authority as Host and just the path and
    // query as target.
    EXPECT_NE(answers.find("\r\n\r\n" + own + " /where?a=1HTTP/1.1 200 "), std::string::npos) << answers;
    EXPECT_TRUE(answers.ends_with("\r\n\r\nh /where")) << answers;
    EXPECT_EQ(server.stored(), std::vector<std::string>{"hello"});
    // A target of another server is refused, and ends the connection.
    for (const std::string& target :
         std::vector<std::string>{"http://example.com:" + std::to_string(server.port()) + "/where",
                                  "http://127.0.0.1:1/where", "https://" + own + "/where"}) {
        const auto refused = rawExchange(server.port(), "GET " + target + " HTTP/1.1\r\nHost: " + own +
                                                            "\r\n\r\n"
                                                            "GET /where HTTP/1.1\r\nHost: h\r\n\r\n");
        EXPECT_TRUE(refused.starts_with("HTTP/1.1 400 ")) << refused;
        // The second request is valid, so one status line means that the connection ended before
        // it was read.
        EXPECT_EQ(countOf(refused, "HTTP/1.1 "), 1u) << refused;
    }
}

TEST(HttpServerStrictFramingTest, SlowHeadsAndBodiesEndTheirConnections) {
    ServerOptions options;
    // Short limits keep the test quick, and the waits of 3000 below leave ten times as long for
    // the answer.
    options.headTimeout = std::chrono::milliseconds(300);
    options.bodyGrace = std::chrono::milliseconds(300);
    options.bodyMinBytesPerSecond = 1000;
    FramingServer server(options);
    RawConnection head(server.port());
    // The blank line that would end the head is not sent, so the head timeout is what brings the
    // answer, with status 408.
    head.send("PUT /submit HTTP/1.1\r\nHost: h\r\n");
    const auto late = head.receive(3000);
    EXPECT_TRUE(late.starts_with("HTTP/1.1 408 ")) << late;

    RawConnection body(server.port());
    // Two of 100000 bytes arrive and then nothing more, far below 1000 bytes per second once the
    // grace of 300 ms is over. The 400 is the status that /store sets when readBody returns false,
    // unlike the 408 for a late head, where no route has been chosen yet.
    body.send("PUT /store HTTP/1.1\r\nHost: h\r\nContent-Length: 100000\r\n\r\nxx");
    const auto slow = body.receive(3000);
    EXPECT_TRUE(slow.starts_with("HTTP/1.1 400 ")) << slow;
    EXPECT_TRUE(server.stored().empty());
}

}  // namespace
