/*
 * Runs whole requests through a request handler and checks what reaches the wire, what comes back
 * and what is logged. A test makes a base URL known through a canned lookup answer, hands a
 * template to executeRequest, and waits through drive or driveTimers, which keep a manual clock
 * moving so that time-outs and retries need no real waiting. The outcome is then judged from the
 * future together with recorded requests, the history kept under the template's id, and the log.
 * Raw servers stand in for the fake where a test needs the literal request head or an answer that
 * breaks the protocol.
 */
#include <gtest/gtest.h>

#include <future>
#include <regex>

#include "PipelineFixture.h"
#include "base/http/InProcess.h"
#include "platform/data/client/http/HttpUtils.h"
#include "support/RawServer.h"

namespace ostrel::platform::data::client::testing {
namespace {

using qev::test::headerLines;
using qev::test::RawServer;
using qev::test::requestLine;

using base::runtime::Future;
using namespace std::chrono_literals;

struct RequestHandlerTest : PipelineFixture {
    // Makes the fake answer the lookup of one resource with one API at the given base URL:
    // lookupTo("raw", url) serves zri:ostrel:data:::raw. It has to run before the first request
    // for that resource, because a base URL is looked up once and then kept.
    void lookupTo(const std::string& resource, const std::string& baseUrl) {
        fake.on("GET", "/lookup/v1/resources/zri:ostrel:data:::" + resource + "/apis",
                support::Reply::json("[{\"api\":\"query\",\"version\":\"v1\",\"baseURL\":\"" + baseUrl +
                                     "\",\"parameters\":{}}]"));
    }
    // Lookups and data requests can land on the same fake, so a plain count of its requests would
    // include the lookup. What remains here is one entry for each attempt that was sent.
    std::vector<support::RecordedRequest> dataRequests() const {
        std::vector<support::RecordedRequest> out;
        for (auto& r : fake.requests()) {
            // rfind with position 0 can match only at the start, which makes it a prefix test; the
            // same idiom is used on messages below.
            if (r.path.rfind("/lookup/", 0) != 0) out.push_back(r);
        }
        return out;
    }
};

TEST_F(RequestHandlerTest, RequestShapeOnTheWire) {
    RawServer raw([](const std::string&, int) { return RawServer::Answer{RawServer::answer(200, "OK", {}, "ok")}; });
    lookupTo("raw", raw.url() + "/query/v1");
    auto record = std::make_shared<TestRest>();
    // The three entries cover the encoding rules: two values repeat the key (a=1&a=2), a key
    // without values vanishes from the query, and reserved characters are escaped in key and value
    // alike (q%20s=x%26y).
    record->q = {{"a", {"1", "2"}}, {"empty", {}}, {"q s", {"x&y"}}};
    record->h = {{"X-Custom", "c"}};
    // The range must show up twice: as a query parameter, where its equals sign is escaped to %3D,
    // and unescaped in the Range header.
    RequestTemplate t(zri::ZRI::fromString("zri:ostrel:data:::raw"), record, model::ByteRange(model::Range(100, 199)));
    auto f = drive(handler->executeRequest(t, settings()));
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(bodyText(f.get()), "ok");

    // The lookup went to the fake, so index 0 on the raw server is already the data request.
    auto head = raw.heads().at(0);
    std::smatch m;
    auto line = requestLine(head);
    // regex_match has to cover the whole request line, so an additional parameter or a changed
    // order fails. The capture takes the six characters before the first dash of dscid; the 36
    // behind it differ from attempt to attempt.
    ASSERT_TRUE(std::regex_match(
        line, m,
        std::regex(
            R"(GET /query/v1/things\?a=1&a=2&q%20s=x%26y&range=bytes%3D100-199&dscid=([A-Za-z0-9]{6})-[0-9a-f-]{36} HTTP/1.1)")))
        << line;
    EXPECT_EQ(m[1].str(), t.templateId->id());
    std::vector<std::string> lines;
    for (auto& l : headerLines(head)) {
        // Host is left out because it depends on where the raw server happens to listen.
        if (l.rfind("Host:", 0) != 0) lines.push_back(l);
    }
    // The exact count catches any additional header and keeps the indexes below within bounds; the
    // checks that follow also pin the order of the headers.
    ASSERT_EQ(lines.size(), 6u) << head;
    EXPECT_EQ(lines[0], "Accept: application/json");
    EXPECT_EQ(lines[1], "X-Custom: c");
    EXPECT_EQ(lines[2], "Range: bytes=100-199");
    EXPECT_EQ(lines[3], "User-Agent: " + RequestResponseHandler::baseUserAgent());
    EXPECT_EQ(lines[4], "Authorization: Bearer secret-token");
    EXPECT_EQ(lines[5], "X-Idempotency-Key: " + t.templateId->operationId());
    EXPECT_TRUE(std::regex_match(RequestResponseHandler::baseUserAgent(),
                                 std::regex(R"(DataClient/1\.19\.95 \([^/]+/[^)]+\) \([^/]+/2\.12\.20\))")));

    // No query and no range: "?dscid=" directly behind the path; a link gets no Accept header.
    auto plain = std::make_shared<TestRest>();
    auto g = drive(
        handler->executeRequest(RequestTemplate(zri::ZRI::fromString("zri:ostrel:data:::raw"), plain), settings()));
    ASSERT_FALSE(g.error());
    EXPECT_TRUE(std::regex_match(requestLine(raw.heads().at(1)),
                                 std::regex(R"(GET /query/v1/things\?dscid=[A-Za-z0-9]{6}-[0-9a-f-]{36} HTTP/1.1)")));
    auto link = std::make_shared<TestLink>();
    link->link = raw.url() + "/query/v1/status/7";
    auto h = drive(
        handler->executeRequest(RequestTemplate(zri::ZRI::fromString("zri:ostrel:data:::raw"), link), settings()));
    ASSERT_FALSE(h.error());
    auto linkHead = raw.heads().at(2);
    EXPECT_EQ(linkHead.find("Accept: application/json"), std::string::npos);
    // This link lies at the origin of the looked-up API, so the token goes along; the next test
    // covers a link that leads elsewhere.
    EXPECT_NE(linkHead.find("Authorization: Bearer secret-token"), std::string::npos);
}

TEST_F(RequestHandlerTest, LinksGetTheTokenOnlyAtTheOriginOfTheApi) {
    RawServer api([](const std::string&, int) { return RawServer::Answer{RawServer::answer(200, "OK", {}, "ok")}; });
    // Both servers listen at the same time, so their URLs cannot share an origin. The API's base
    // URL points to the first one and the link to the second.
    RawServer elsewhere(
        [](const std::string&, int) { return RawServer::Answer{RawServer::answer(200, "OK", {}, "ok")}; });
    lookupTo("raw", api.url() + "/query/v1");
    auto link = std::make_shared<TestLink>();
    link->link = elsewhere.url() + "/steal";
    auto f = drive(
        handler->executeRequest(RequestTemplate(zri::ZRI::fromString("zri:ostrel:data:::raw"), link), settings()));
    ASSERT_FALSE(f.error());
    // The request itself is still sent and succeeds; only the Authorization header is withheld.
    EXPECT_EQ(elsewhere.heads().at(0).find("Authorization"), std::string::npos);
}

TEST_F(RequestHandlerTest, StatusClassification) {
    // A status listed in acceptable comes back as a result, even 503, which would otherwise be
    // retried. 204 needs no listing. The others fail after a single request, so the expected count
    // of 1 also proves that they were not retried.
    struct Case {
        int status;
        std::set<int> acceptable;
        std::string body;
        bool returned;
        std::size_t requests;
    } cases[] = {
        {404, {404}, "missing", true, 1}, {400, {}, "bad input", false, 1}, {308, {}, "moved", false, 1},
        {501, {}, "nope", false, 1},      {204, {}, "", true, 1},           {503, {503}, "busy", true, 1},
    };
    for (const auto& c : cases) {
        // Without this, dataRequests would add up the requests of the earlier cases.
        fake.clearRecords();
        fake.on("GET", "/query/v1/things", support::Reply::text(c.body, c.status));
        auto record = std::make_shared<TestRest>();
        record->acceptable = c.acceptable;
        RequestTemplate t(catalog, record);
        auto f = drive(handler->executeRequest(t, settings()));
        EXPECT_EQ(dataRequests().size(), c.requests) << c.status;
        if (c.returned) {
            ASSERT_FALSE(f.error()) << c.status << " " << failureText(f.error());
            EXPECT_EQ(f.get().status, c.status);
            auto h = handler->history(t.templateId->id());
            ASSERT_TRUE(h);
            // An answered attempt leaves two history entries, the request and then its response,
            // so the status is looked for at index 1.
            ASSERT_EQ(h->size(), 2u);
            EXPECT_NE(h->at(1).find(" status=" + statusText(c.status)), std::string::npos) << h->at(1);
            continue;
        }
        ASSERT_TRUE(f.error()) << c.status;
        try {
            f.get();
        } catch (const DataClientException& e) {
            // The outer message names only the path, while the cause checked below carries the
            // full URL with its query.
            EXPECT_EQ(e.message()->rfind("Error executing request with tid=" + t.templateId->id() +
                                             " to GET /query/v1/things via DataClient/",
                                         0),
                      0u)
                << *e.message();
            // The cause is an exception_ptr, so its type and message can be inspected only by
            // throwing it again. A cause of another type would escape both handlers and fail the
            // test.
            try {
                std::rethrow_exception(e.cause());
            } catch (const HttpStatusException& s) {
                EXPECT_EQ(s.statusCode(), c.status);
                EXPECT_EQ(s.message().rfind("Unexpected response status " + statusText(c.status) + " for request GET " +
                                                fake.url() + "/query/v1/things?dscid=",
                                            0),
                          0u)
                    << s.message();
                // The server's body closes the message, so ends_with shows that it is quoted to
                // its last character.
                EXPECT_TRUE(s.message().ends_with("\n\tServer response with tid=N/A: " + c.body)) << s.message();
            }
        }
    }
}

TEST_F(RequestHandlerTest, AnAnswerWhoseLengthDoesNotFitIsBrokenAndRetried) {
    // The first value exceeds every 64-bit integer. The second is 2^63, one more than a signed
    // 64-bit length can hold. The third sends two lengths that are each valid but contradict each
    // other.
    const std::pair<std::string, std::string> broken[] = {
        {"Content-Length: 99999999999999999999", "Content-Length is not one length"},
        {"Content-Length: 9223372036854775808", "Content-Length is not one length"},
        {"Content-Length: 2\r\nContent-Length: 3", "Content-Length values differ: 2 and 3"}};
    int n = 0;
    for (const auto& [header, reason] : broken) {
        const std::string length = header;
        SCOPED_TRACE(length);
        // Base URLs stay looked up: every case has catalogs of its own.
        const std::string once = "once" + std::to_string(n);
        // The counter moves on only here, so both names of a case share a number: once0 and
        // always0, then once1 and always1.
        const std::string always = "always" + std::to_string(n++);
        // Broken on the first attempt: the retry gets the answer.
        RawServer raw([length](const std::string&, int index) {
            // The index counts the requests this server has received, from 0, so only the first
            // attempt meets the broken head.
            if (index > 0) return RawServer::Answer{RawServer::answer(200, "OK", {}, "{\"ok\":true}")};
            return RawServer::Answer{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + length + "\r\n\r\n[]",
                                     true};
        });
        lookupTo(once, raw.url() + "/query/v1");
        const zri::ZRI resource = zri::ZRI::fromString("zri:ostrel:data:::" + once);
        auto f = drive(handler->executeRequest(RequestTemplate(resource, std::make_shared<TestRest>()), settings()));
        ASSERT_FALSE(f.error()) << failureText(f.error());
        EXPECT_EQ(bodyText(f.get()), "{\"ok\":true}");
        EXPECT_EQ(raw.heads().size(), 2u);
        // Broken on every attempt: the request fails with the reason once its retries are over.
        RawServer never([length](const std::string&, int) {
            return RawServer::Answer{"HTTP/1.1 200 OK\r\n" + length + "\r\n\r\n[]", true};
        });
        lookupTo(always, never.url() + "/query/v1");
        auto record = std::make_shared<TestRest>();
        // The deadline is what ends the retries here, since this server never gives a usable
        // answer.
        record->deadline = FiniteDuration::seconds(20);
        auto g =
            driveTimers(handler->executeRequest(
                            RequestTemplate(zri::ZRI::fromString("zri:ostrel:data:::" + always), record), settings()),
                        1min);
        ASSERT_TRUE(g.error());
        // The text of the final failure must still contain the reason found while parsing the
        // head, and not merely say that the retries ran out.
        EXPECT_NE(failureText(g.error()).find(reason), std::string::npos)
            << failureText(g.error());
        EXPECT_GT(never.heads().size(), 1u);
    }
    // A body that ends before its length, once its head was handed over, fails its reader.
    RawServer shortBody([](const std::string&, int) {
        // Ten bytes are declared and two are sent, hence the 8 remaining bytes in the expected
        // message.
        return RawServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n[]", true};
    });
    lookupTo("short", shortBody.url() + "/query/v1");
    auto f = drive(handler->executeRequest(
        RequestTemplate(zri::ZRI::fromString("zri:ostrel:data:::short"), std::make_shared<TestRest>()), settings()));
    // The head was valid, so the future succeeds and nothing is retried; the failure can surface
    // only while the body is being read.
    ASSERT_FALSE(f.error()) << failureText(f.error());
    try {
        // The message is built before the failure is recorded. When bodyText throws, as expected,
        // control goes to the handler and no failure is noted; only a body that reads to its end
        // gets reported.
        ADD_FAILURE() << "taken as complete: " << bodyText(f.get());
    } catch (const base::http::ProtocolError& broken) {
        EXPECT_NE(std::string(broken.what()).find("transfer closed with 8 bytes remaining"), std::string::npos)
            << broken.what();
    }
}

TEST_F(RequestHandlerTest, RetriesWithNewRequestIdsAndOneIdempotencyKey) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", "/query/v1/things", [calls](const support::RecordedRequest&) {
        // The counter is raised before it is compared, so only the first call gets the 503 and
        // every later one the JSON answer.
        return ++*calls == 1 ? support::Reply::text("busy", 503) : support::Reply::json("{\"ok\":true}");
    });
    RequestTemplate t(catalog, std::make_shared<TestRest>());
    auto f = drive(handler->executeRequest(t, settings()));
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(bodyText(f.get()), "{\"ok\":true}");
    auto reqs = dataRequests();
    ASSERT_EQ(reqs.size(), 2u);
    auto d1 = queryParam(reqs[0].query, "dscid");
    auto d2 = queryParam(reqs[1].query, "dscid");
    EXPECT_NE(d1, d2);
    // The first seven characters are the six of the template's id and a dash. They are the same
    // for both attempts, while the part behind them is new each time.
    EXPECT_EQ(d1.substr(0, 7), t.templateId->id() + "-");
    // 6 characters of id, 1 dash and 36 characters for the attempt make 43.
    EXPECT_EQ(d1.size(), 43u);
    EXPECT_EQ(reqs[0].header("X-Idempotency-Key"), reqs[1].header("X-Idempotency-Key"));
    // The key belongs to the operation and not to the attempt, which lets a server recognise the
    // retry as the same request.
    EXPECT_EQ(reqs[0].header("X-Idempotency-Key"), t.templateId->operationId());
    EXPECT_EQ(signer->calls.load(), 3);  // the lookup, then every attempt afresh
    EXPECT_TRUE(logs.has("warning Retry #1 for GET " + fake.url() + "/query/v1/things tid=" + t.templateId->id() +
                         " (previous result: Failure("))
        << logs.text();
}

TEST_F(RequestHandlerTest, DeadlineStopsAndTheMessageQuotesTheHistory) {
    fake.on("GET", "/query/v1/things", support::Reply::text("still busy", 503));
    auto record = std::make_shared<TestRest>();
    record->deadline = FiniteDuration::seconds(120);
    RequestTemplate t(catalog, record);
    // Virtual time passes only in the pauses between the attempts, however long an attempt takes on the wire.
    auto f = driveTimers(handler->executeRequest(t, settings()), 1min);
    ASSERT_TRUE(f.error());
    // More than two requests means that at least two retries fitted into the 120 seconds; the
    // exact number is left open because it depends on the pauses.
    EXPECT_GT(dataRequests().size(), 2u);
    try {
        f.get();
    } catch (const DataClientException& e) {
        const auto& m = *e.message();
        // Each history line starts on a new, indented line with a UTC time in milliseconds,
        // followed by the dscid of its attempt.
        EXPECT_TRUE(std::regex_search(
            m, std::regex(R"(\n\t\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z request dscid=)" + t.templateId->id() + "-")))
            << m;
        EXPECT_NE(m.find(" status=503 Service Unavailable"), std::string::npos) << m;
        // None stands where a byte range would be printed; this template was built without one.
        EXPECT_NE(m.find(" info=RequestTemplate(Some(zri:ostrel:data:::demo),TestRest(GET,/things),None," +
                         t.templateId->id() + ")"),
                  std::string::npos)
            << m;
        try {
            std::rethrow_exception(e.cause());
        } catch (const HttpUtils::RetriableErrorResponseException& r) {
            // The cause is the failure of an attempt, kept as it was thrown. Its message names the
            // path without the host, unlike the one for a status that is not retried.
            EXPECT_EQ(r.message(),
                      "Retriable response status 503 Service Unavailable for request GET /query/v1/things\n"
                      "\tServer response with tid=N/A: still busy");
        }
    }
    EXPECT_TRUE(logs.has("error Run out of retries for GET")) << logs.text();
}

TEST_F(RequestHandlerTest, AttemptTimeOutRetriesAndDrainsTheLateAnswer) {
    auto release = std::make_shared<std::promise<void>>();
    // A shared_future can be copied into the handler's lambda; a plain future can only be moved.
    auto released = release->get_future().share();
    auto calls = std::make_shared<std::atomic<int>>(0);
    fake.on("GET", "/query/v1/things", [this, calls, released](const support::RecordedRequest&) {
        // Only the first attempt is held. The retry falls through to the quick answer, which is
        // how the test can have a result while the first request is still open.
        if (++*calls == 1) {
            ++heldRequests;  // answered only once the test has its result: its time-out passes meanwhile
            released.wait();
            return support::Reply::text(std::string(100000, 'x'), 200);
        }
        return support::Reply::json("{\"second\":true}");
    });
    auto record = std::make_shared<TestRest>();
    // This limit reappears in the expected log text as "after 10 seconds".
    record->perRequest = FiniteDuration::seconds(10);
    RequestTemplate t(catalog, record);
    auto f = drive(handler->executeRequest(t, settings()), 10ms);
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(bodyText(f.get()), "{\"second\":true}");
    EXPECT_TRUE(logs.has("warning response for the request with tid=" + t.templateId->id() +
                         " was not received in time, (attention: can cause connection leaks) retrying...\nFuture timed "
                         "out after 10 seconds!, GET " +
                         fake.url() + "/query/v1/things?dscid="))
        << logs.text();
    // Released only after the retry's body was read, so the held answer cannot be the one that
    // completed the request.
    release->set_value();
    // Only the held attempt timed out: the clock stood still while the retry was on the wire. Its late answer is
    // drained before the test ends, so no request outlives it.
    auto timedOut = logs.count("was not received in time");
    EXPECT_EQ(timedOut, 1u);
    // Draining runs in the background once the answer is released, so the test waits for as many
    // drain messages as there were time-outs before it looks at their text.
    EXPECT_TRUE(logs.waitFor("discarding bytes of discarded timeout response", timedOut)) << logs.text();
    EXPECT_TRUE(logs.has("info discarding bytes of discarded timeout response dscid=" + t.templateId->id() + "-"))
        << logs.text();
}

// A service of this process answers as slowly as it must: its attempt is neither cut by the time-out nor sent again.
TEST_F(RequestHandlerTest, ASlowAnswerOfAServiceOfThisProcessIsNotCutByTheAttemptTimeOut) {
    const std::string origin = "http://127.0.0.1:9";
    lookupTo("inproc", origin + "/query/v1");
    auto calls = std::make_shared<std::atomic<int>>(0);
    const auto start = clock->now();
    base::http::serveInProcess(origin, [this, calls, start](const base::http::Request&, const std::string&) {
        ++*calls;
        ++heldRequests;  // the clock moves on while the service works, well past the attempt's time-out
        ::support::pollUntil([&] { return clock->now() - start >= 30s; }, ::support::BackgroundWorkLimit, 1ms);
        --heldRequests;
        base::http::InProcessAnswer answer;
        answer.status = 200;
        answer.headers.add("Content-Length", "2");
        // Hands over the whole body in one piece and returns false because nothing follows; its
        // two bytes match the declared Content-Length.
        answer.next = [](const base::http::BodySink& sink) {
            sink("{}", 2);
            return false;
        };
        return answer;
    });
    // The destructor also runs when an ASSERT leaves the test early. The service captures this, so
    // it must be unregistered before the fixture goes away.
    struct Stop {
        std::string origin;
        ~Stop() { base::http::stopServingInProcess(origin); }
    } stop{origin};
    auto record = std::make_shared<TestRest>();
    record->perRequest = FiniteDuration::seconds(10);
    auto f = drive(
        handler->executeRequest(RequestTemplate(zri::ZRI::fromString("zri:ostrel:data:::inproc"), record), settings()),
        10ms);
    ASSERT_FALSE(f.error()) << failureText(f.error());
    EXPECT_EQ(bodyText(f.get()), "{}");
    // A second call would mean that the slow attempt had been repeated.
    EXPECT_EQ(calls->load(), 1);
    EXPECT_FALSE(logs.has("was not received in time")) << logs.text();
}

TEST_F(RequestHandlerTest, WaitingForTheTokenIsBoundedByTheAttemptTimeOut) {
    auto hanging = std::make_shared<TestSigner>("t", 2);  // the lookup gets its token, the data requests never
    fake.on("GET", "/query/v1/things", support::Reply::json("{}"));
    auto record = std::make_shared<TestRest>();
    record->perRequest = FiniteDuration::seconds(10);
    // With 10 seconds for each attempt, 300 seconds leave room for several attempts that all wait
    // for a token.
    record->deadline = FiniteDuration::seconds(300);
    RequestTemplate t(catalog, record);
    HandlerSettings s{locator, hanging, std::nullopt};
    auto f = driveTimers(handler->executeRequest(t, s), 1min);
    ASSERT_TRUE(f.error());
    // A data request is sent only once its token is there, so none may have reached the server.
    EXPECT_TRUE(dataRequests().empty());
    // One call for the lookup and at least two for data attempts: a time-out while waiting for the
    // token is retried like any other.
    EXPECT_GE(hanging->calls.load(), 3);
    try {
        f.get();
    } catch (const DataClientException& e) {
        // Nothing was sent, so the history is empty and the message ends with N/A in its place.
        EXPECT_TRUE(e.message()->ends_with("\n\tN/A")) << *e.message();
        EXPECT_THROW(std::rethrow_exception(e.cause()), base::runtime::TimeoutException);
    }
    // Counted before the pending tokens are completed, so that any request set off by them would
    // show as a difference.
    auto before = fake.requests().size();
    hanging->failPending();  // a token that arrives after its attempt timed out sends nothing
    EXPECT_EQ(fake.requests().size(), before);
}

TEST_F(RequestHandlerTest, ErrorBodiesAreCappedForTheMessage) {
    fake.on("GET", "/query/v1/things", support::Reply::text(std::string(200 * 1024, 'e'), 400));
    auto f = drive(handler->executeRequest(RequestTemplate(catalog, std::make_shared<TestRest>()), settings()));
    ASSERT_TRUE(f.error());
    try {
        f.get();
    } catch (const DataClientException& e) {
        try {
            std::rethrow_exception(e.cause());
        } catch (const HttpStatusException& s) {
            // Finds the point where the quoted body begins, behind the colon and blank that end
            // the message's own text.
            auto at = s.message().find(": eee");
            ASSERT_NE(at, std::string::npos);
            // The two subtracted characters are that colon and blank. If the match is at 150, the
            // body starts at 152, and everything from there to the end must be exactly
            // ErrorBodyLimit long, although 204800 bytes were sent.
            EXPECT_EQ(s.message().size() - at - 2, ErrorBodyLimit);
        }
    }
}

TEST_F(RequestHandlerTest, ForceStrictHoldsTheBodyInMemory) {
    fake.on("GET", "/query/v1/things", support::Reply::json("{\"a\":1}"));
    auto record = std::make_shared<TestRest>();
    record->strict = true;
    auto f = drive(handler->executeRequest(RequestTemplate(catalog, record), settings()));
    ASSERT_FALSE(f.error());
    // The body must already be in memory when the future completes, before anything here has read
    // it.
    ASSERT_TRUE(f.get().entity.body->isStrict());
    EXPECT_EQ(bodyText(f.get()), "{\"a\":1}");
    EXPECT_TRUE(logs.has("debug forcing response HttpResponse(200 OK")) << logs.text();
}

TEST_F(RequestHandlerTest, LookupFailureEndsTheOperationUnwrapped) {
    // This test sets no lookup answer for the resource, so the operation ends before a data
    // request can be made.
    RequestTemplate t(zri::ZRI::fromString("zri:ostrel:data:::unknown"), std::make_shared<TestRest>());
    auto f = drive(handler->executeRequest(t, settings()));
    ASSERT_TRUE(f.error());
    // The lookup's own exception arrives directly, without the "Error executing request" wrapper
    // that failed data requests get.
    EXPECT_THROW(f.get(), DataClientNonRetriableException);
}

TEST_F(RequestHandlerTest, UserAgentSuffixLength) {
    // The limit is exclusive: 499 characters are accepted and 500 are refused while the handler is
    // being constructed.
    EXPECT_NO_THROW(RequestResponseHandler(executorSection(), RetryPolicyType::NormalRetryType, std::string(499, 's'),
                                           executor, ctx));
    try {
        RequestResponseHandler(executorSection(), RetryPolicyType::NormalRetryType, std::string(500, 's'), executor,
                               ctx);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "requirement failed: user-agent-suffix must be smaller than 500 characters");
    }
    // A configuration without an idle time-out shows the default, which is 15 seconds.
    auto noIdle = base::config::Config::parseString("x = 1").resolve();
    RequestResponseHandler h(noIdle, RetryPolicyType::NormalRetryType, std::string("blob/1"), executor, ctx);
    EXPECT_EQ(h.idleTimeout(), FiniteDuration::seconds(15));
    EXPECT_EQ(h.userAgent(), RequestResponseHandler::baseUserAgent() + " blob/1");
}

TEST_F(RequestHandlerTest, OpenRequestLimitOverflows) {
    auto release = std::make_shared<std::promise<void>>();
    auto released = release->get_future().share();
    fake.on("GET", "/slow", [released](const support::RecordedRequest&) {
        released.wait();
        return support::Reply::json("{}");
    });
    // With these limits the first request, held by the server, takes up all the room the executor
    // has.
    auto small = RequestExecutor::fromConfig(executorSection(1, 1), ctx);
    HttpRequest r;
    r.uri = fake.url() + "/slow";
    auto first = small->execute(r, std::nullopt);
    auto second = small->execute(r, std::nullopt);
    // The refusal has to be there at once; a request that had been queued would not be ready while
    // the first one is still held.
    ASSERT_TRUE(second.isReady());
    EXPECT_THROW(second.get(), BufferOverflowException);
    // Needed before first.get(), which would otherwise wait for an answer that the server is still
    // holding back.
    release->set_value();
    EXPECT_EQ(first.get().status, 200);
}

TEST_F(RequestHandlerTest, HistoryKeepsTheLatestOperationsWithinItsSizeAndAge) {
    fake.on("GET", "/query/v1/things", support::Reply::json("{}"));
    auto record = std::make_shared<TestRest>();
    std::vector<RequestTemplate> operations;
    // One operation more than the history may hold, so exactly one has to leave. They share the
    // record, but each template has an id of its own.
    for (std::size_t i = 0; i < RequestResponseHandler::HistoryMaximumSize + 1; ++i)
        operations.emplace_back(catalog, record);
    // The first one alone, so that it is written first; the others 16 at a time.
    drive(handler->executeRequest(operations.front(), settings())).get().entity.body->discard();
    // Batches cover 1 to 16, 17 to 32 and so on; std::min cuts the last one short when fewer
    // remain.
    for (std::size_t i = 1; i < operations.size(); i += 16) {
        std::vector<base::runtime::Future<HttpResponse>> batch;
        for (std::size_t j = i; j < std::min(i + 16, operations.size()); ++j)
            batch.push_back(handler->executeRequest(operations[j], settings()));
        for (auto& f : batch) drive(f).get().entity.body->discard();
    }
    // Over its size, the operation written first leaves; the latest stay.
    EXPECT_FALSE(handler->history(operations.front().templateId->id()));
    for (std::size_t i = operations.size() - 16; i < operations.size(); ++i)
        EXPECT_EQ(handler->history(operations[i].templateId->id())->size(), 2u);

    // An hour later, every entry has expired; a new operation is kept.
    clock->advance(RequestResponseHandler::HistoryExpiry + std::chrono::seconds(1));
    RequestTemplate later(catalog, record);
    drive(handler->executeRequest(later, settings())).get().entity.body->discard();
    EXPECT_FALSE(handler->history(operations.back().templateId->id()));
    EXPECT_EQ(handler->history(later.templateId->id())->size(), 2u);
}

}  // namespace
}  // namespace ostrel::platform::data::client::testing
