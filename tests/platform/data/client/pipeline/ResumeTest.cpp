/*
 * Breaks response bodies off midway and checks that the handler's resumed body either continues at
 * the first byte not yet delivered or ends in an error, without ever joining bytes that do not
 * fit. A raw server declares 1000 bytes and stops early; the restart then arrives with a Range
 * header, and the chosen mode decides how it is answered. The body is read on a thread of its own
 * while the test thread moves the manual clock, because a restart may have to wait for retries.
 */
#include <gtest/gtest.h>

#include <regex>

#include "PipelineFixture.h"
#include "support/RawServer.h"

namespace ostrel::platform::data::client::testing {
namespace {

using qev::test::RawServer;
using qev::test::requestLine;

// Fills the text with letters that step by 7 through the alphabet: a, h, o, v, c and so on. The
// pattern repeats only every 26 bytes, so a body joined at the wrong place differs from the
// original: position 400 holds an s, while a restart from 0 would put an a there.
std::string content(std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

// Returns the value of the Range header, such as "bytes=400-", or nothing for a first request. The
// leading line break in the pattern keeps it to a header line, since the request line has a range
// parameter too.
std::optional<std::string> rangeOf(const std::string& head) {
    std::smatch m;
    if (std::regex_search(head, m, std::regex("\r\nRange: ([^\r]*)"))) return m[1].str();
    return std::nullopt;
}

// How a restart is answered.
enum class Restart { Partial, IgnoresRange, WrongStart, EmptyPartial, HeadThenClose };

struct ResumeTest : PipelineFixture {
    std::string data = content(1000);

    // The first answer declares 1000 bytes and breaks off after `breakAt`; restarts answer as `mode` says (the second
    // restart of a double break breaks again after 300 more bytes when `twice`).
    std::unique_ptr<RawServer> server(Restart mode, std::size_t breakAt, bool twice = false) {
        auto s = std::make_unique<RawServer>([this, mode, breakAt, twice](const std::string& head, int index) {
            auto range = rangeOf(head);
            if (!range) {
                return RawServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + data.substr(0, breakAt),
                                         true};
            }
            // Skips the six characters of "bytes="; stoul then stops at the dash, so "bytes=400-"
            // gives 400.
            std::size_t from = std::stoul(range->substr(6));
            switch (mode) {
                case Restart::IgnoresRange:
                    return RawServer::Answer{RawServer::answer(200, "OK", {}, data)};
                // Claims to be partial but starts again at 0, so only a check of Content-Range can
                // tell that it does not continue the body.
                case Restart::WrongStart:
                    return RawServer::Answer{
                        RawServer::answer(206, "Partial Content", {"Content-Range: bytes 0-999/1000"}, data)};
                case Restart::EmptyPartial:
                    return RawServer::Answer{RawServer::answer(
                        206, "Partial Content", {"Content-Range: bytes " + std::to_string(from) + "-999/1000"}, "")};
                // Promises the remaining bytes in a correct head and then closes without sending
                // one of them.
                case Restart::HeadThenClose:
                    return RawServer::Answer{
                        "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) +
                            "-999/1000\r\nContent-Length: " + std::to_string(1000 - from) + "\r\n\r\n",
                        true};
                case Restart::Partial:
                    break;
            }
            std::string rest = data.substr(from);
            std::string head206 = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(from) +
                                  "-999/1000\r\nContent-Length: " + std::to_string(rest.size()) + "\r\n\r\n";
            // Index 0 was the first answer, so index 1 is the first restart. With a break after
            // 200 bytes it delivers 200 to 499, and the second restart has to ask for 500 onwards.
            if (twice && index == 1) return RawServer::Answer{head206 + rest.substr(0, 300), true};
            return RawServer::Answer{head206 + rest};
        });
        lookupTo(s->url());
        return s;
    }
    void lookupTo(const std::string& base) {
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::demo/apis",
                support::Reply::json("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"" + base +
                                     "\",\"parameters\":{}}]"));
    }

    // Reads the resumable body; returns the bytes delivered before the end or the failure.
    std::pair<std::string, std::exception_ptr> readResumed(const RequestTemplate& t) {
        auto response = drive(handler->executeRequest(t, settings())).get();
        // The empty range says that the original request covered the whole body, so restart
        // offsets count from 0.
        auto entity = handler->resumeRequestOnSourceFailure(t, settings(), response.entity, model::ByteRange());
        EXPECT_EQ(entity.contentLength, std::optional<std::int64_t>(1000));
        // The consumer reads on its own thread; this one moves the manual clock for the restarts' retries.
        auto source = std::shared_ptr<base::runtime::Source>(entity.body->takeSource());
        auto got = std::make_shared<std::string>();
        auto done = std::make_shared<base::runtime::Promise<std::exception_ptr>>();
        std::thread reader([source, got, done] {
            try {
                while (auto c = source->next()) got->append(reinterpret_cast<const char*>(c->data()), c->size());
                done->setValue(nullptr);
            } catch (...) {
                done->setValue(std::current_exception());
            }
        });
        auto error = drive(done->future()).get();
        // Joined before the text is copied, so the reader can no longer be appending to it.
        reader.join();
        return {*got, error};
    }
};

TEST_F(ResumeTest, BrokenBodyResumesWithExactBytes) {
    auto s = server(Restart::Partial, 400);
    RequestTemplate t(catalog, std::make_shared<TestRest>());
    auto [got, error] = readResumed(t);
    ASSERT_FALSE(error) << failureText(error);
    EXPECT_EQ(got, data);
    auto heads = s->heads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(rangeOf(heads[1]), "bytes=400-");
    // The offset is repeated in the query, and the dscid still begins with the original template's
    // id: a restart belongs to the same operation.
    EXPECT_NE(requestLine(heads[1]).find("?range=bytes%3D400-&dscid=" + t.templateId->id() + "-"), std::string::npos);
    EXPECT_TRUE(logs.has("info recovering from error for RequestTemplate(")) << logs.text();
}

TEST_F(ResumeTest, TwoBreaksTwoRestartsOneIdempotencyKey) {
    auto s = server(Restart::Partial, 200, true);
    RequestTemplate t(catalog, std::make_shared<TestRest>());
    auto [got, error] = readResumed(t);
    ASSERT_FALSE(error) << failureText(error);
    EXPECT_EQ(got, data);
    auto heads = s->heads();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(rangeOf(heads[1]), "bytes=200-");
    // 200 bytes from the first answer and 300 from the first restart: the offset counts everything
    // delivered so far, not just the latest piece.
    EXPECT_EQ(rangeOf(heads[2]), "bytes=500-");
    auto key = [](const std::string& h) {
        std::smatch m;
        std::regex_search(h, m, std::regex("X-Idempotency-Key: ([^\r]*)"));
        return m[1].str();
    };
    EXPECT_EQ(key(heads[1]), t.templateId->operationId());
    EXPECT_EQ(key(heads[2]), t.templateId->operationId());
}

TEST_F(ResumeTest, AnswersThatDoNotContinueAreNeverSpliced) {
    struct Case {
        Restart mode;
        std::string message;
    } cases[] = {
        {Restart::IgnoresRange, "the server answered 200 OK"},
        {Restart::WrongStart, "the server answered 206 Partial Content with Content-Range bytes 0-999/1000"},
        {Restart::EmptyPartial, "ended after 400 of 1000 bytes"},
        {Restart::HeadThenClose, "Error executing request with tid="},  // the restart failed within its deadline
    };
    for (const auto& c : cases) {
        // Every case starts a new server for the same resource. The old locator would still hold
        // the previous server's base URL, so each case gets a fresh one.
        locator = std::make_shared<DefaultEndpointLocator>(discovery, ctx, FiniteDuration(1, TimeUnit::Hours));
        auto s = server(c.mode, 400);
        auto record = std::make_shared<TestRest>();
        // Keeps the restart that never delivers its body from being retried for long.
        record->deadline = FiniteDuration::seconds(5);
        RequestTemplate t(catalog, record);
        auto [got, error] = readResumed(t);
        EXPECT_EQ(got, data.substr(0, 400));  // what was delivered stays exact; nothing else is added
        ASSERT_TRUE(error) << c.message << " " << s->heads().size() << " " << logs.text();
        try {
            std::rethrow_exception(error);
        } catch (const DataClientNonRetriableException& e) {
            EXPECT_NE(e.message()->find(c.message), std::string::npos) << *e.message();
        }
    }
}

TEST_F(ResumeTest, NoRequestWhenNothingRemains) {
    // A covered range of 0-99 that broke after its 100 bytes, or a declared length already reached: the body ends.
    RequestResponseHandler& h = *handler;
    HandlerSettings st = settings();
    // Ranges include both ends, so 0-99 is 100 bytes. The first case knows the end from the
    // covered range, the second from the declared length; either way the 100 bytes of the source
    // reach it.
    struct Case {
        model::ByteRange covered;
        std::optional<std::int64_t> length;
    } cases[] = {{model::ByteRange(model::Range(0, 99)), std::nullopt}, {model::ByteRange(), 100}};
    for (const auto& c : cases) {
        struct Breaks final : base::runtime::Source {
            int n = 0;
            // Delivers 100 bytes and then fails on the next read, as a connection does that breaks
            // right behind the last byte.
            std::optional<Chunk> next() override {
                if (n++ == 0) return Chunk(100, std::byte{'z'});
                throw base::http::ProtocolError("connection reset");
            }
        };
        ResponseEntity e;
        e.contentLength = c.length;
        e.body = ResponseBody::streamed(std::make_unique<Breaks>());
        auto resumed =
            h.resumeRequestOnSourceFailure(RequestTemplate(catalog, std::make_shared<TestRest>()), st, e, c.covered);
        // readAll must return normally: the source's exception is swallowed because nothing was
        // left to fetch.
        auto all = resumed.body->readAll();
        EXPECT_EQ(all.size(), 100u);
    }
    // Not even a lookup may have been made, since the check for remaining bytes comes before any
    // restart.
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_TRUE(logs.has("debug recovering from error getting RequestTemplate("));
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
