#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "PipelineFixture.h"
#include "base/http/InProcess.h"
#include "base/runtime/Runtime.h"
#include "base/runtime/WaitClaim.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/service/blobstore/BlobstoreEndpoints.h"
#include "support/ForwardProxy.h"
#include "support/Polling.h"
#include "support/RawServer.h"

namespace ostrel::platform::data::client::testing {
namespace {

using qev::test::RawServer;
using qev::test::requestLine;

// An answer of a service of this process: `size` bytes, handed out in pieces of 64 KiB.
base::http::InProcessAnswer answerOfSize(std::size_t size) {
    base::http::InProcessAnswer answer;
    answer.status = 200;
    answer.headers.add("Content-Length", std::to_string(size));
    answer.next = [size, given = std::size_t{0}](const base::http::BodySink& sink) mutable {
        const std::string piece(std::min<std::size_t>(64 * 1024, size - given), 'b');
        sink(piece.data(), piece.size());
        given += piece.size();
        return given < size;
    };
    return answer;
}

HttpRequest request(std::string method, std::string uri, bool withBody) {
    HttpRequest r;
    r.method = std::move(method);
    r.uri = std::move(uri);
    r.headers.add("Authorization", "Bearer t");
    r.headers.add("Content-Encoding", "identity");
    r.headers.add("Content-Location", "/x");
    r.headers.add("X-Other", "kept");
    if (withBody) r.entity = HttpEntity{"application/json", "{\"a\":1}"};
    return r;
}

TEST(RedirectRulesTest, FollowUpRequests) {
    struct Case {
        int status;
        std::string method;
        std::string from;
        std::string location;
        std::string method2;
        bool authorization;
        bool body;
    } cases[] = {
        {302, "GET", "http://h:1/a", "http://h:1/b", "GET", true, false},
        {302, "GET", "http://h:1/a", "http://h:2/b", "GET", false, false},
        {302, "GET", "http://h:1/a", "http://other:1/b", "GET", false, false},
        {302, "GET", "https://h/a", "https://h:443/b", "GET", true, false},  // the effective port decides
        {303, "POST", "http://h:1/a", "http://h:1/b", "GET", true, false},
        {301, "POST", "http://h:1/a", "http://h:1/b", "GET", true, false},
        {307, "PUT", "http://h:1/a", "http://h:1/b", "PUT", true, true},
        {307, "PUT", "http://h:1/a", "http://h:9/b", "PUT", false, true},
    };
    for (const auto& c : cases) {
        Headers h;
        h.add("Location", c.location);
        auto next = StdRequestExecutor::prepareNewRequest(request(c.method, c.from, true), c.status, h);
        EXPECT_EQ(next.uri, c.location);
        EXPECT_EQ(next.method, c.method2) << c.status;
        EXPECT_EQ(next.headers.contains("Authorization"), c.authorization) << c.from << " -> " << c.location;
        EXPECT_EQ(next.entity.has_value(), c.body) << c.status;
        EXPECT_FALSE(next.headers.contains("Content-Encoding"));
        EXPECT_FALSE(next.headers.contains("Content-Location"));
        EXPECT_EQ(next.headers.get("X-Other"), "kept");
    }
    struct Refused {
        std::string from;
        std::optional<std::string> location;
    } refused[] = {{"https://h/a", "http://h/b"}, {"http://h:1/a", "/relative"}, {"http://h:1/a", std::nullopt}};
    for (const auto& r : refused) {
        Headers h;
        if (r.location) h.add("Location", *r.location);
        EXPECT_ANY_THROW(StdRequestExecutor::prepareNewRequest(request("GET", r.from, false), 302, h))
            << r.location.value_or("none");
    }
}

// A request body is shared, never copied: by copies of the request, by the follow-up of a 307, by the request of an
// attempt, and by the entity that an upload record gives for each attempt.
TEST(RequestBodyTest, CopiesOfARequestShareTheBodyBytes) {
    auto original = request("PUT", "http://h:1/a", true);
    const auto* bytes = original.entity->data.shared().get();
    ASSERT_NE(bytes, nullptr);
    HttpRequest copy = original;
    Headers location;
    location.add("Location", "http://h:9/b");
    auto followUp = StdRequestExecutor::prepareNewRequest(original, 307, location);
    auto attempt = RequestResponseHandler::appendRequestId(original, "rid", "op");
    for (const auto* r : {&copy, &followUp, &attempt}) {
        ASSERT_TRUE(r->entity.has_value());
        EXPECT_EQ(r->entity->data.shared().get(), bytes);
        EXPECT_EQ(r->entity->data, "{\"a\":1}");
    }
    EXPECT_EQ(HttpEntity{}.data, "");

    auto part = std::make_shared<const std::string>(std::string(1 << 20, 'p'));
    service::blobstore::UploadSinglePart upload("PUT", "http://h:1/up", 1, "application/octet-stream", part);
    EXPECT_EQ(upload.httpEntity()->data.shared(), part);
    EXPECT_EQ(upload.asHttpRequest().entity->data.shared(), part);
}

struct RequestExecutorTest : PipelineFixture {};

TEST_F(RequestExecutorTest, RedirectsOnTheWire) {
    RawServer target(
        [](const std::string&, int) { return RawServer::Answer{RawServer::answer(200, "OK", {}, "landed")}; });
    RawServer origin([&](const std::string& head, int) {
        auto line = requestLine(head);
        if (line.find(" /see-other") != std::string::npos) {
            return RawServer::Answer{RawServer::answer(303, "See Other", {"Location: " + target.url() + "/after"}, "")};
        }
        if (line.find(" /permanent") != std::string::npos) {
            return RawServer::Answer{
                RawServer::answer(308, "Permanent Redirect", {"Location: " + target.url() + "/x"}, "moved")};
        }
        return RawServer::Answer{RawServer::answer(404, "Not Found", {}, "")};
    });
    (void)origin;

    // A 303 answering a POST: a GET without the body and its headers, and no token for the other origin.
    HttpRequest post = request("POST", origin.url() + "/see-other", true);
    auto r = executor->execute(post, std::nullopt).get();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(bodyText(r), "landed");
    auto after = target.heads().back();
    EXPECT_EQ(requestLine(after), "GET /after HTTP/1.1");
    EXPECT_EQ(after.find("Authorization"), std::string::npos);
    EXPECT_EQ(after.find("Content-Type"), std::string::npos);
    EXPECT_EQ(after.find("{\"a\":1}"), std::string::npos);

    // A 308 is handed back unchanged with its body.
    auto p = executor->execute(request("GET", origin.url() + "/permanent", false), std::nullopt).get();
    EXPECT_EQ(p.status, 308);
    EXPECT_EQ(bodyText(p), "moved");
}

TEST_F(RequestExecutorTest, RedirectLimit) {
    RawServer target(
        [](const std::string&, int) { return RawServer::Answer{RawServer::answer(200, "OK", {}, "end")}; });
    std::string self;
    RawServer chain([&](const std::string& head, int) {
        auto line = requestLine(head);
        auto n = std::stoi(line.substr(line.find("/hop") + 4));
        std::string location = n == 0 ? target.url() + "/end" : self + "/hop" + std::to_string(n - 1);
        return RawServer::Answer{RawServer::answer(301, "Moved Permanently", {"Location: " + location}, "x")};
    });
    self = chain.url();
    // Five redirects are followed with the reference limit; a sixth fails.
    auto ok = executor->execute(request("GET", chain.url() + "/hop4", false), std::nullopt).get();
    EXPECT_EQ(ok.status, 200);
    try {
        executor->execute(request("GET", chain.url() + "/hop5", false), std::nullopt).get();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "too many redirects for request to /hop0");  // the request that got the sixth
    }
    auto none = RequestExecutor::fromConfig(executorSection(4, 4, 0), ctx);
    try {
        none->execute(request("GET", chain.url() + "/hop3", false), std::nullopt).get();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "too many redirects for request to /hop3");
    }
}

TEST_F(RequestExecutorTest, ConfigurationChecks) {
    try {
        RequestExecutor::fromConfig(executorSection(4, 4, -1), ctx);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "There was an issue resolving class for RequestExecutor");
        try {
            std::rethrow_if_nested(e);
        } catch (const std::invalid_argument& cause) {
            EXPECT_STREQ(cause.what(), "requirement failed: max-redirects should >= 0");
        }
    }
    auto unknown =
        base::config::Config::parseString("request-executor { implementation = \"nothing\", max-redirects = 1 }")
            .resolve();
    EXPECT_THROW(RequestExecutor::fromConfig(unknown, ctx), std::runtime_error);
}

TEST_F(RequestExecutorTest, ThroughTheProxyWithAndWithoutCredentials) {
    fake.on("GET", "/via", support::Reply::json("{\"via\":1}"));
    support::ForwardProxy proxy;
    ProxySettings open{"127.0.0.1", proxy.port(), std::nullopt};
    auto r = executor->execute(request("GET", fake.url() + "/via", false), open).get();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(bodyText(r), "{\"via\":1}");
    EXPECT_GE(proxy.requests(), 1);

    support::ForwardProxy guarded;
    guarded.requireCredentials("user", "pa:ss");
    ProxySettings without{"127.0.0.1", guarded.port(), std::nullopt};
    EXPECT_THROW(executor->execute(request("GET", fake.url() + "/via", false), without).get(), base::http::ProxyError);
    ProxySettings with{"127.0.0.1", guarded.port(), "user", "pa:ss"};
    auto ok = executor->execute(request("GET", fake.url() + "/via", false), with).get();
    EXPECT_EQ(ok.status, 200);
}

// Requests that follow one another, one at a time and several in flight, are all answered; a burst sent just before
// the executor goes away is answered too.
TEST_F(RequestExecutorTest, RequestsThatFollowOneAnotherAreAllAnswered) {
    fake.on("GET", "/n", support::Reply::json("{}"));
    for (std::size_t inFlight : {1u, 6u}) {
        std::deque<Future<HttpResponse>> open;
        for (int i = 0; i < 60; ++i) {
            if (open.size() == inFlight) {
                EXPECT_EQ(open.front().get().status, 200);
                open.pop_front();
            }
            open.push_back(executor->execute(request("GET", fake.url() + "/n", false), std::nullopt));
        }
        for (auto& f : open) EXPECT_EQ(f.get().status, 200);
    }
    std::vector<Future<HttpResponse>> burst;
    {
        auto own = RequestExecutor::fromConfig(executorSection(4, 16), ctx);
        EXPECT_EQ(own->execute(request("GET", fake.url() + "/n", false), std::nullopt).get().status, 200);
        for (int i = 0; i < 12; ++i)
            burst.push_back(own->execute(request("GET", fake.url() + "/n", false), std::nullopt));
    }
    for (auto& f : burst) EXPECT_EQ(f.get().status, 200);
}

// An answer's continuations run on the worker that completed it, which counts as ready for the next request once
// they have run. A continuation that waits for other answers still gets them: one it sends itself, and one that
// another thread sends while it waits.
TEST_F(RequestExecutorTest, AContinuationThatWaitsForOtherAnswersGetsThem) {
    fake.on("GET", "/slow", [](const support::RecordedRequest&) {
        auto r = support::Reply::json("{}");
        r.delay = std::chrono::milliseconds(20);  // the continuation is in place before the answer arrives
        return r;
    });
    fake.on("GET", "/n", support::Reply::json("{}"));
    auto two = RequestExecutor::fromConfig(executorSection(2, 16), ctx);
    const auto caller = std::this_thread::get_id();
    for (int round = 0; round < 5; ++round) {
        std::promise<void> waiting;
        std::promise<int> fromCaller;
        auto fromCallerAnswer = fromCaller.get_future();
        std::promise<std::pair<int, int>> seen;
        auto first = two->execute(request("GET", fake.url() + "/slow", false), std::nullopt);
        first.onComplete([&](const Future<HttpResponse>&) {
            EXPECT_NE(std::this_thread::get_id(), caller);
            int sent = 0;
            try {
                sent = two->execute(request("GET", fake.url() + "/n", false), std::nullopt).get().status;
            } catch (...) {
            }
            waiting.set_value();
            seen.set_value({sent, fromCallerAnswer.get()});
        });
        waiting.get_future().get();
        fromCaller.set_value(two->execute(request("GET", fake.url() + "/n", false), std::nullopt).get().status);
        EXPECT_EQ(seen.get_future().get(), std::make_pair(200, 200)) << "round " << round;
    }
}

// A request waits a moment for its caller to drive it. Whatever the caller does meanwhile, every request is answered
// whole: one whose caller waits for it at once (small and large bodies), one whose caller first sends another or
// waits for another, and one that nobody waits for.
TEST_F(RequestExecutorTest, EveryRequestIsAnsweredWhateverItsCallerDoesFirst) {
    fake.on("GET", "/n", support::Reply::json("{}"));
    fake.on("GET", "/big", support::Reply::text(std::string(3 << 20, 'b'), 200, "application/octet-stream"));
    auto bodySize = [](const HttpResponse& r) {
        std::size_t total = 0;
        auto source = r.entity.body->takeSource();
        while (auto c = source->next()) total += c->size();
        return total;
    };
    // Waited for at once.
    EXPECT_EQ(bodySize(executor->execute(request("GET", fake.url() + "/big", false), std::nullopt).get()),
              std::size_t(3 << 20));
    // Another request first, then a wait for the second before the first.
    auto first = executor->execute(request("GET", fake.url() + "/big", false), std::nullopt);
    auto second = executor->execute(request("GET", fake.url() + "/n", false), std::nullopt);
    EXPECT_EQ(second.get().status, 200);
    EXPECT_EQ(bodySize(first.get()), std::size_t(3 << 20));
    // Nobody waits: the request is sent all the same.
    const auto before = fake.count("GET", "/n");
    auto unwatched = executor->execute(request("GET", fake.url() + "/n", false), std::nullopt);
    support::pollUntil([&] { return fake.count("GET", "/n") != before; }, support::BackgroundWorkLimit,
                       std::chrono::milliseconds(5));
    EXPECT_EQ(fake.count("GET", "/n"), before + 1);
    EXPECT_EQ(unwatched.get().status, 200);
}

// An executor that ends in the continuation of an answer whose caller drives the transfer: the caller returns with
// the answer, and its body is read to its end or fails; nothing waits for ever.
TEST_F(RequestExecutorTest, AnExecutorThatEndsInTheContinuationOfItsCallersAnswer) {
    fake.on("GET", "/big", support::Reply::text(std::string(3 << 20, 'b'), 200, "application/octet-stream"));
    for (int round = 0; round < 3; ++round) {
        auto own = RequestExecutor::fromConfig(executorSection(2, 16), ctx);
        auto f = own->execute(request("GET", fake.url() + "/big", false), std::nullopt);
        // The continuation runs on the completing thread and may still be under way when get() returns (its end
        // of the executor waits for the transfer, which the body's reading below lets finish).
        std::promise<void> ended;
        f.onComplete([&own, &ended](const Future<HttpResponse>&) {
            own.reset();
            ended.set_value();
        });
        auto r = f.get();
        std::size_t total = 0;
        try {
            auto source = r.entity.body->takeSource();
            while (auto c = source->next()) total += c->size();
            EXPECT_EQ(total, std::size_t(3 << 20));
        } catch (const std::runtime_error&) {
            EXPECT_LT(total, std::size_t(3 << 20));
        }
        ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(own, nullptr);
    }
}

TEST_F(RequestExecutorTest, SlowConsumerHoldsTheTransferBack) {
    // 4 MiB body; nothing is read: the transfer stops after a few chunks instead of buffering the body.
    fake.on("GET", "/big", support::Reply::text(std::string(4 << 20, 'b'), 200, "application/octet-stream"));
    auto r = executor->execute(request("GET", fake.url() + "/big", false), std::nullopt).get();
    auto source = r.entity.body->takeSource();
    auto first = source->next();
    ASSERT_TRUE(first);
    std::size_t total = first->size();
    std::size_t chunks = 1;
    while (auto c = source->next()) {
        total += c->size();
        ++chunks;
    }
    EXPECT_EQ(total, std::size_t(4 << 20));
    EXPECT_GT(chunks, StdRequestExecutor::BodyChannelCapacity);
}

TEST_F(RequestExecutorTest, ChunksCarryWholeReadsUpToTheChunkSize) {
    // libcurl hands over at most 16 KiB a call; a chunk gathers what one read gave.
    fake.on("GET", "/big", support::Reply::text(std::string(8 << 20, 'b'), 200, "application/octet-stream"));
    auto r = executor->execute(request("GET", fake.url() + "/big", false), std::nullopt).get();
    auto source = r.entity.body->takeSource();
    std::size_t total = 0;
    std::size_t largest = 0;
    while (auto c = source->next()) {
        ASSERT_LE(c->size(), StdRequestExecutor::BodyChunkSize);
        total += c->size();
        largest = std::max(largest, c->size());
    }
    EXPECT_EQ(total, std::size_t(8 << 20));
    EXPECT_GT(largest, std::size_t(16 * 1024));
}

TEST_F(RequestExecutorTest, AnAnswerWhoseBodyStallsIsHandedOverWithWhatCameFirst) {
    // Ten bytes declared, three sent, and the rest never comes: the answer must not wait for it.
    RawServer stalling(
        [](const std::string&, int) { return RawServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}; });
    auto r = executor->execute(request("GET", stalling.url() + "/stalls", false), std::nullopt)
                 .get(std::chrono::seconds(60));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.entity.contentLength, 10);
    auto source = r.entity.body->takeSource();
    auto first = source->next();
    ASSERT_TRUE(first);
    EXPECT_EQ(base::runtime::toString(*first), "abc");
}

// A caller that waits for its requests has those to a service of this process answered on its own thread as it
// sends them: a small answer is complete when the request returns, a body larger than the channel holds is read
// whole after the caller has left it to a worker, and a service that fails fails the request.
TEST_F(RequestExecutorTest, ACallerThatWaitsHasItsInProcessRequestsAnsweredOnItsThread) {
    const std::string origin = "http://127.0.0.1:9";
    const std::size_t large = 4 * StdRequestExecutor::BodyChannelCapacity * StdRequestExecutor::BodyChunkSize;
    std::atomic<std::thread::id> answeredOn;
    base::http::serveInProcess(origin, [&](const base::http::Request& sent, const std::string&) {
        answeredOn = std::this_thread::get_id();
        if (sent.url.ends_with("/fails")) throw std::runtime_error("the service failed");
        const std::size_t size = sent.url.ends_with("/large") ? large : 2;
        return answerOfSize(size);
    });
    struct Case {
        std::string path;
        std::size_t bytes;  // 0: the request fails
        bool completeOnReturn;
    };
    for (const auto& c : std::vector<Case>{{"/small", 2, true}, {"/large", large, false}, {"/fails", 0, true}}) {
        SCOPED_TRACE(c.path);
        answeredOn = std::thread::id();
        Future<HttpResponse> answer;
        {
            const base::runtime::WaitsForItsRequests waits;
            answer = executor->execute(request("GET", origin + c.path, false), std::nullopt);
        }
        EXPECT_EQ(answeredOn.load(), std::this_thread::get_id());
        if (c.completeOnReturn) {
            EXPECT_TRUE(answer.isReady());
        }
        if (c.bytes == 0) {
            EXPECT_THROW(answer.get(), std::runtime_error);
            continue;
        }
        const auto response = answer.get(std::chrono::seconds(60));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(base::runtime::toString(response.entity.body->readAll()).size(), c.bytes);
    }
    base::http::stopServingInProcess(origin);
}

// A task of a pool that sends a request to a service of this process has it answered on the pool's thread once the
// task has ended, when no other task is queued; a request the task sent before its last one, and the last one of a
// task with another task queued behind it, go to a worker of the executor. A body in several pieces is left to a
// worker once its answer is on its way: the default executor, whose only thread drove it, hands the answer over.
TEST_F(RequestExecutorTest, APoolTaskHasItsLastInProcessRequestAnsweredOnItsThreadWhenNothingElseIsQueued) {
    const std::string origin = "http://127.0.0.1:9";
    const std::size_t large = 4 * StdRequestExecutor::BodyChunkSize;
    std::mutex mutex;
    std::map<std::string, std::thread::id> answeredOn;
    base::http::serveInProcess(origin, [&](const base::http::Request& sent, const std::string&) {
        {
            std::lock_guard lock(mutex);
            answeredOn[sent.url.substr(origin.size())] = std::this_thread::get_id();
        }
        const std::size_t size = sent.url.ends_with("/large") ? large : 2;
        return answerOfSize(size);
    });
    struct Case {
        std::vector<std::string> paths;  // sent by one task, in order
        bool queueBehind;                // another task is queued before the task ends
        std::vector<bool> onPoolThread;  // for each path
    };
    const std::vector<Case> cases = {
        {{"/one"}, false, {true}},
        {{"/first", "/last"}, false, {false, true}},
        {{"/behind"}, true, {false}},
        {{"/large"}, false, {true}},
    };
    // One run on a runtime of one default thread, whose executor waits long for a request's thread: whether each
    // path was answered on the pool's thread.
    auto run = [&](const Case& c) {
        // Before the runtime: they outlive the task, which the runtime's end waits for.
        std::promise<std::thread::id> poolThread;
        std::vector<Future<HttpResponse>> answers(c.paths.size());
        std::promise<void> sent;
        base::runtime::Runtime claims(base::runtime::RuntimeOptions{"claims", nullptr, 1});
        StdRequestExecutor local(executorSection().getConfig("request-executor"),
                                 ClientExecutionContext::apply(claims));
        local.setWindow(std::chrono::minutes(1));
        auto& pool = claims.defaultExecutor();
        pool.execute([&] {
            poolThread.set_value(std::this_thread::get_id());
            for (std::size_t i = 0; i < c.paths.size(); ++i) {
                answers[i] = local.execute(request("GET", origin + c.paths[i], false), std::nullopt);
            }
            if (c.queueBehind) pool.execute([] {});
            sent.set_value();
        });
        const auto worker = poolThread.get_future().get();
        sent.get_future().get();
        std::vector<bool> onPool;
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            const auto response = answers[i].get(std::chrono::seconds(60));
            EXPECT_EQ(response.status, 200);
            EXPECT_EQ(base::runtime::toString(response.entity.body->readAll()).size(),
                      c.paths[i] == "/large" ? large : 2);
            std::lock_guard lock(mutex);
            onPool.push_back(answeredOn[c.paths[i]] == worker);
        }
        return onPool;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.back());
        EXPECT_EQ(run(c), c.onPoolThread);
    }
    base::http::stopServingInProcess(origin);
}

using MpRequestBodyTest = RequestExecutorTest;

TEST_F(MpRequestBodyTest, ABodyOfSegmentsIsSentWholeOnEveryAttempt) {
    // Segments of several sizes, one longer than a read of the transfer and one empty, arrive as one body, and a
    // second sending of the same request starts from the first byte again.
    std::vector<std::string> bodies;
    std::mutex mutex;
    fake.on("PUT", "/segments", [&](const support::RecordedRequest& r) {
        std::lock_guard lock(mutex);
        bodies.push_back(r.body);
        return support::Reply::json("{}");
    });
    auto buffers = std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"head-", std::string(300 * 1024, 'm'), "", "-tail", std::string(70 * 1024 + 3, 'n')});
    std::vector<BodySegment> segments;
    std::string whole;
    for (const auto& b : *buffers) {
        segments.push_back({buffers, b});
        whole += b;
    }
    HttpRequest r;
    r.method = "PUT";
    r.uri = fake.url() + "/segments";
    r.entity = HttpEntity{"application/octet-stream", SharedBody(std::move(segments))};
    EXPECT_EQ(r.entity->data.size(), whole.size());
    EXPECT_EQ(r.entity->data.shared(), nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto answer = executor->execute(r, std::nullopt).get();
        EXPECT_EQ(answer.status, 200);
        answer.entity.body->discard();
    }
    std::lock_guard lock(mutex);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], whole);
    EXPECT_EQ(bodies[1], whole);
    EXPECT_EQ(r.entity->data.str(), whole);  // joined only when asked for as text
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
