/*
 * Runs the HTTP client against scripted servers and a proxy and checks what each side saw. The
 * first tests send whole requests through execute() and cover connection reuse, headers, bodies,
 * redirects, failures, proxies and the masking of logged secrets, while header lists and text
 * helpers are checked without a server. The later tests drive a single Exchange: drive() moves the
 * transfer on until it ends or the caller's condition asks to leave, and finish() then gives the
 * response or throws. The connection cache, its counters and the log hook are shared beyond one
 * client, so tests compare counter differences and take their hook out again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/http/HttpClient.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"
#include "support/Polling.h"
#include "support/RawServer.h"

using base::http::ClientSettings;
using base::http::Exchange;
using base::http::Headers;
using base::http::HttpClient;
using base::http::Request;
using base::http::Response;
using support::FakePlatform;
using support::Reply;

namespace {

// Everything but the URL stays at its default. The servers below count such a request under "GET",
// so that is the method a default Request has.
Request get(const std::string& url) {
    Request r;
    r.url = url;
    return r;
}

// Twenty requests alternate between two clients, ten each, one after the other. Since a connection
// is free again once its answer is read, a single one has to be enough for all of them, counted
// both by the server and by the client's own statistics.
TEST(HttpClientTest, ManyRequestsToOneHostShareOneConnection) {
    FakePlatform server;
    server.on("GET", "/ping", Reply::json("{}"));
    HttpClient client;
    HttpClient other;  // a second client shares the same cache
    // The counter carries on from whatever ran earlier in the process, so its value is taken first
    // and just the difference is checked.
    auto before = base::http::connectionStats().connectsMade;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ((i % 2 ? client : other).execute(get(server.url() + "/ping")).status, 200);
    }
    EXPECT_EQ(server.count("GET", "/ping"), 20u);
    EXPECT_EQ(server.connections(), 1u);
    EXPECT_EQ(base::http::connectionStats().connectsMade - before, 1);
}

// Four threads send 25 requests each through one client, 4 x 25 = 100 successes. At most four
// requests are under way at a time, so four connections are the upper limit; fewer are fine when
// the threads happen not to overlap.
TEST(HttpClientTest, ThreadsShareTheConnectionCacheSafely) {
    FakePlatform server;
    server.on("GET", "/ping", Reply::json("{}"));
    HttpClient client;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) ok += client.execute(get(server.url() + "/ping")).status == 200 ? 1 : 0;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), 100);
    EXPECT_LE(server.connections(), 4u);
}

// Two headers with the same name have to stay two entries in the order they were sent, not be
// merged or overwritten, and a lookup finds them whatever case the name is written in.
TEST(HttpClientTest, ResponseHeadersKeepOrderAndLookupIgnoresCase) {
    FakePlatform server;
    Reply reply = Reply::json("{\"a\":1}");
    reply.headers = {{"X-Correlation-ID", "first"}, {"X-Correlation-ID", "second"}};
    server.on("GET", "/h", reply);
    auto r = HttpClient().execute(get(server.url() + "/h"));
    EXPECT_EQ(r.headers.getAll("x-correlation-id"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(r.headers.get("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(r.body, "{\"a\":1}");
    EXPECT_TRUE(r.hasBody);
}

// Copies share their list until one changes: a change to either side never shows in the other.
TEST(HeadersTest, ACopyChangesAloneWhicheverSideChanges) {
    using base::http::Headers;
    // Each change leaves entries that differ from the starting "A=1;B=2;". The second check in the
    // loop relies on this: it shows that the change took effect on its own side, without which an
    // unchanged other side would prove nothing.
    const std::vector<std::pair<std::string, std::function<void(Headers&)>>> changes = {
        {"add", [](Headers& h) { h.add("X-New", "1"); }},
        {"set", [](Headers& h) { h.set("a", "changed"); }},
        {"remove", [](Headers& h) { h.remove("A"); }},
        {"assign", [](Headers& h) { h = Headers(); }},
    };
    auto names = [](const Headers& h) {
        std::string out;
        for (const auto& e : h.entries()) out += e.name + "=" + e.value + ";";
        return out;
    };
    for (const auto& [what, change] : changes) {
        for (bool changeTheCopy : {true, false}) {
            Headers original;
            original.add("A", "1");
            original.add("B", "2");
            Headers copy = original;
            change(changeTheCopy ? copy : original);
            EXPECT_EQ(names(changeTheCopy ? original : copy), "A=1;B=2;")
                << what << (changeTheCopy ? " on the copy" : "");
            EXPECT_NE(names(changeTheCopy ? copy : original), "A=1;B=2;") << what;
        }
    }
    // After the move just the target is read, as the test makes no assumption about what the
    // moved-from object still holds.
    Headers moved;
    moved.add("A", "1");
    Headers target = std::move(moved);
    EXPECT_EQ(names(target), "A=1;");
    // Going through a const reference makes the next line a copy assignment of the object to
    // itself. The list must survive it, although source and target are the same object and nothing
    // else holds the entries.
    const Headers& itself = target;
    target = itself;
    EXPECT_EQ(target.get("a"), "1");
    EXPECT_TRUE(Headers().entries().empty());
}

// Copies read and dropped on other threads while this one changes its own: the thread sanitizer run checks it.
TEST(HeadersTest, CopiesOnOtherThreadsStayAsTheyWere) {
    base::http::Headers headers;
    headers.add("A", "1");
    std::vector<std::thread> readers;
    std::atomic<int> seen{0};
    for (int t = 0; t < 4; ++t) {
        // The init capture makes the copy on this thread, before the loop below starts to change
        // the original. Each of the 4 x 1000 reads must therefore find the value "1" and a single
        // entry, which gives 4000, whatever the other side does in the meantime.
        readers.emplace_back([copy = headers, &seen] {
            for (int i = 0; i < 1000; ++i) seen += copy.get("a") == "1" && copy.entries().size() == 1 ? 1 : 0;
        });
    }
    for (int i = 0; i < 1000; ++i) headers.set("A", std::to_string(i));
    for (auto& t : readers) t.join();
    EXPECT_EQ(seen.load(), 4000);
    EXPECT_EQ(headers.get("A"), "999");
}

TEST(HttpClientTest, RequestCarriesMethodHeadersAndBody) {
    FakePlatform server;
    server.on("PUT", "/put", Reply::json("", 204));
    Request r;
    r.method = "PUT";
    r.url = server.url() + "/put";
    r.headers.add("Content-Type", "application/json");
    r.headers.add("X-A", "1");
    r.body = "{\"k\":\"v\"}";
    auto response = HttpClient().execute(r);
    EXPECT_EQ(response.status, 204);
    // HTTP gives a 204 answer no body, and hasBody has to report that.
    EXPECT_FALSE(response.hasBody);
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.body, "{\"k\":\"v\"}");
    EXPECT_EQ(seen.header("x-a"), "1");
    // libcurl can add an Expect header to an upload by itself and then wait for the server's
    // go-ahead before it sends the body. The server must not see one here.
    EXPECT_FALSE(seen.header("Expect"));
}

TEST(HttpClientTest, BodiesStreamBothWays) {
    FakePlatform server;
    server.on("POST", "/echo", [](const support::RecordedRequest& r) { return Reply::text(r.body + r.body, 200); });
    std::string payload(100000, 'x');
    std::size_t offset = 0;
    Request r;
    r.method = "POST";
    r.url = server.url() + "/echo";
    // The source fills at most size bytes and returns how many it wrote. The min keeps the last
    // piece within the payload, and once offset has reached the end it returns 0. It works on the
    // local payload and offset by reference, so both have to outlive the call to execute().
    r.bodySource = [&](char* buf, std::size_t size) {
        std::size_t n = std::min(size, payload.size() - offset);
        std::copy_n(payload.data() + offset, n, buf);
        offset += n;
        return n;
    };
    // States the length of the body up front, which the source cannot tell by itself; it has to
    // match the 100000 bytes that the source delivers.
    r.bodyLength = static_cast<std::int64_t>(payload.size());
    std::string received;
    r.sink = [&](const char* data, std::size_t n) { received.append(data, n); };
    auto response = HttpClient().execute(r);
    EXPECT_EQ(response.status, 200);
    // With a sink set, the answer goes there and response.body stays empty. The handler sends the
    // payload back twice, so 2 x 100000 = 200000 bytes must arrive.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(received.size(), 200000u);
}

// Some URL parsers remove ".." segments before sending, which would shorten this path and reach
// another resource. The slashes of the first segment are encoded, so "x/../../.." stays one
// segment, "x%2F..%2F..%2F..", and the lone ".." goes out as "%2E%2E".
TEST(HttpClientTest, PathIsSentAsGiven) {
    FakePlatform server;
    server.onPrefix("GET", "/", [](const support::RecordedRequest&) { return Reply::json("{}"); });
    std::string url = server.url() + "/grants/" + base::http::encodePathSegment("x/../../..") + "/" +
                      base::http::encodePathSegment("..") + "/end";
    HttpClient().execute(get(url));
    EXPECT_EQ(server.requests().at(0).path, "/grants/x%2F..%2F..%2F../%2E%2E/end");
}

// Letters, digits and the marks - . _ ~ stay as they are, while other bytes become a percent sign
// and two upper-case hex digits. This works per byte, not per character: "é" is two bytes in UTF-8
// and gives "%C3%A9". Dots are encoded just when the whole segment is "." or "..", the two that
// have a meaning in a path; "..." is an ordinary name and stays.
TEST(HttpClientTest, EncodePathSegment) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abc-._~XYZ019", "abc-._~XYZ019"},
        {"a/b", "a%2Fb"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
        {"a b", "a%20b"},
        {"zri:x:y", "zri%3Ax%3Ay"},
        {"é", "%C3%A9"},
        {"?#%", "%3F%23%25"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(base::http::encodePathSegment(c.in), c.out) << c.in;
}

// The second server listens on another port and is thus another origin. Authorization has to
// follow the redirect within the first server and be gone at the second, where the plain X-Other
// header still arrives.
TEST(HttpClientTest, RedirectsWithinOriginKeepCredentialsElsewhereDropThem) {
    FakePlatform server;
    FakePlatform elsewhere;
    // The braces fill a Reply in the order status, body, content type (none here) and headers.
    server.on("GET", "/same", Reply{302, "", std::nullopt, {{"Location", "/target"}}});
    server.on("GET", "/target", Reply::json("{}"));
    server.on("GET", "/away", Reply{307, "", std::nullopt, {{"Location", elsewhere.url() + "/target"}}});
    elsewhere.on("GET", "/target", Reply::json("{}"));
    HttpClient client;
    for (std::string path : {"/same", "/away"}) {
        Request r = get(server.url() + path);
        r.headers.add("Authorization", "Bearer t");
        r.headers.add("X-Other", "kept");
        auto response = client.execute(r);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.redirects, 1);
    }
    // The first server has recorded /same, the /target it led to and then /away, so index 1 is the
    // followed request. The second server saw a single request, its own /target.
    auto same = server.requests();
    EXPECT_EQ(same.at(1).path, "/target");
    EXPECT_EQ(same.at(1).header("Authorization"), "Bearer t");
    auto away = elsewhere.requests().at(0);
    EXPECT_FALSE(away.header("Authorization"));
    EXPECT_EQ(away.header("X-Other"), "kept");
}

// A shared body is sent from the caller's bytes, again after a 307 to another origin (without the credentials), and
// not after a 303.
TEST(HttpClientTest, ASharedBodyIsSentAsItLies) {
    FakePlatform server;
    FakePlatform elsewhere;
    server.on("PUT", "/away", Reply{307, "", std::nullopt, {{"Location", elsewhere.url() + "/target"}}});
    server.on("PUT", "/other", Reply{303, "", std::nullopt, {{"Location", elsewhere.url() + "/done"}}});
    elsewhere.on("PUT", "/target", Reply::json("", 204));
    elsewhere.on("GET", "/done", Reply::json("{}"));
    // Both requests of the loop point to this one string through the shared pointer. It is const,
    // so neither of them can change what the other sends.
    const auto body = std::make_shared<const std::string>("{\"k\":\"v\"}");
    HttpClient client;
    for (std::string path : {"/away", "/other"}) {
        Request r;
        r.method = "PUT";
        r.url = server.url() + path;
        r.headers.add("Authorization", "Bearer t");
        r.headers.add("Content-Type", "application/json");
        r.sharedBody = body;
        auto response = client.execute(r);
        EXPECT_EQ(response.redirects, 1) << path;
        EXPECT_EQ(server.requests().back().body, *body) << path;
        EXPECT_EQ(r.headers.get("Authorization"), "Bearer t");  // the caller's request stays as it was
    }
    // Requests arrive here in the order of the loop. The first is the PUT repeated after the 307,
    // which keeps method and body; the second is the GET that the 303 made of the other PUT, with
    // no body and so without the Content-Type that described it.
    auto again = elsewhere.requests().at(0);
    EXPECT_EQ(again.method, "PUT");
    EXPECT_EQ(again.body, *body);
    EXPECT_FALSE(again.header("Authorization"));
    auto done = elsewhere.requests().at(1);
    EXPECT_EQ(done.method, "GET");
    EXPECT_TRUE(done.body.empty());
    EXPECT_FALSE(done.header("Content-Type"));
}

// A 303 tells the client to fetch the result elsewhere with GET. The form must not be posted a
// second time, so the request to /done carries no body.
TEST(HttpClientTest, SeeOtherTurnsPostIntoGet) {
    FakePlatform server;
    server.on("POST", "/form", Reply{303, "", std::nullopt, {{"Location", "/done"}}});
    server.on("GET", "/done", Reply::json("{\"ok\":true}"));
    Request r;
    r.method = "POST";
    r.url = server.url() + "/form";
    r.body = "a=1";
    r.headers.add("Content-Type", "application/x-www-form-urlencoded");
    auto response = HttpClient().execute(r);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    auto done = server.requests().at(1);
    EXPECT_EQ(done.method, "GET");
    EXPECT_TRUE(done.body.empty());
}

// Two of the targets would go on without end, one in a circle and one through ever new URLs, and
// run past the limit of 3 redirects. The third leads to a scheme other than HTTP. All of them have
// to end in the same RedirectError.
TEST(HttpClientTest, RefusedRedirects) {
    FakePlatform server;
    server.on("GET", "/loop", Reply{302, "", std::nullopt, {{"Location", "/loop2"}}});
    server.on("GET", "/loop2", Reply{302, "", std::nullopt, {{"Location", "/loop"}}});
    // Counts up with each request, so the chain does not come back to an earlier URL: /chain/0
    // leads to /chain/1, that to /chain/2 and so on. Loop detection alone could not stop it.
    int n = 0;
    server.onPrefix("GET", "/chain/", [&n](const support::RecordedRequest&) {
        return Reply{302, "", std::nullopt, {{"Location", "/chain/" + std::to_string(++n)}}};
    });
    server.on("GET", "/ftp", Reply{302, "", std::nullopt, {{"Location", "ftp://127.0.0.1/x"}}});
    ClientSettings settings;
    settings.maxRedirects = 3;
    HttpClient client(settings);
    for (std::string path : {"/loop", "/chain/0", "/ftp"}) {
        EXPECT_THROW(client.execute(get(server.url() + path)), base::http::RedirectError) << path;
    }
    // With following switched off a redirect is an ordinary answer: the /loop that threw above now
    // returns its 302.
    ClientSettings noFollow;
    noFollow.followRedirects = false;
    EXPECT_EQ(HttpClient(noFollow).execute(get(server.url() + "/loop")).status, 302);
}

TEST(HttpClientTest, FailuresMapToTheirClasses) {
    FakePlatform server;
    server.on("GET", "/slow", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(1500)});
    // The inactivity check runs about once a second: the answer comes well after it, also on a loaded machine.
    server.on("GET", "/silent", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(4000)});
    server.on("GET", "/drop", Reply{200, "", "application/json", {}, {}, true});
    // The inner server takes a port and gives it up when its scope ends. The number outlives it,
    // so a later connection attempt goes to a port where that server no longer listens.
    int closedPort;
    {
        FakePlatform gone;
        closedPort = gone.port();
    }
    // Each limit is set alone in settings of its own. Both end in the same TimeoutError, so with
    // both set the test could not tell which of them struck.
    ClientSettings total;
    total.requestTimeout = std::chrono::milliseconds(200);
    EXPECT_THROW(HttpClient(total).execute(get(server.url() + "/slow")), base::http::TimeoutError);
    ClientSettings idle;
    idle.inactivityTimeout = std::chrono::milliseconds(300);
    EXPECT_THROW(HttpClient(idle).execute(get(server.url() + "/silent")), base::http::TimeoutError);
    EXPECT_THROW(HttpClient().execute(get(server.url() + "/drop")), base::http::ProtocolError);
    EXPECT_THROW(HttpClient().execute(get("http://127.0.0.1:" + std::to_string(closedPort) + "/")),
                 base::http::ConnectError);
    // Text that is no URL is reported with the standard invalid_argument, not with one of the
    // base::http classes that stand for failures on the way.
    EXPECT_THROW(HttpClient().execute(get("no url")), std::invalid_argument);
}

TEST(HttpClientTest, AnAnswerWhoseLengthDoesNotFitOrWhoseBodyEndsEarlyIsBroken) {
    struct Case {
        std::string lengths;  // header lines
        bool sound;
        std::string reason;  // what a failure says
    };
    const std::string tooLong = "Content-Length is not one length of at most 2^63 - 1 bytes: ";
    // The body sent is "[]", 2 bytes, in each case. 9223372036854775808 is 2^63, one more than a
    // signed 64-bit number holds, and is refused as a length; one less fits and fails later, when
    // the body ends early. With a length of 10, 10 - 2 = 8 bytes are missing. Repeated lengths are
    // compared by value, so "002" agrees with "2", while "2" and "20" contradict each other, in
    // one header line or in two.
    const std::vector<Case> cases = {
        {"Content-Length: 99999999999999999999", false, tooLong + "99999999999999999999"},
        {"Content-Length: 9223372036854775808", false, tooLong + "9223372036854775808"},
        {"Content-Length: -2", false, "Invalid Content-Length"},  // libcurl's own refusal
        {"Content-Length: 2, x", false, tooLong + "2, x"},
        {"Content-Length: 2\r\nContent-Length: 3", false, "Content-Length values differ: 2 and 3"},
        {"Content-Length: 2\r\nContent-Length: 20", false, "Content-Length values differ: 2 and 20"},
        {"Content-Length: 2, 20", false, "Content-Length values differ: 2 and 20"},
        {"Content-Length: 2, 2\r\nContent-Length: 20", false, "Content-Length values differ: 2 and 20"},
        {"Content-Length: 10", false, "transfer closed with 8 bytes remaining"},
        {"Content-Length: 9223372036854775807", false, ""},
        {"Content-Length: 2", true, ""},
        {"content-length: 002\r\nContent-Length: 2", true, ""},
        {"Content-Length: 2, 2", true, ""},
        {"Content-Length: 2,2\r\nContent-Length: 2", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lengths);
        // Each answer ends its connection: a body shorter than its length is seen as such.
        qev::test::RawServer raw([&c](const std::string&, int) {
            return qev::test::RawServer::Answer{"HTTP/1.1 200 OK\r\n" + c.lengths + "\r\n\r\n[]", true};
        });
        // Both ways of receiving are tried for each case. A sink may already have been given bytes
        // when the shortfall shows, and the call still has to throw rather than return as if the
        // body were whole.
        for (const bool streamed : {false, true}) {
            Request request = get(raw.url() + "/lookup");
            std::string received;
            if (streamed) request.sink = [&received](const char* data, std::size_t n) { received.append(data, n); };
            if (c.sound) {
                const auto answer = HttpClient().execute(request);
                EXPECT_EQ(answer.status, 200);
                EXPECT_EQ(streamed ? received : answer.body, "[]");
                continue;
            }
            try {
                HttpClient().execute(request);
                // Reached when execute() returned although the answer is broken. ADD_FAILURE marks
                // the test as failed but lets the remaining cases run.
                ADD_FAILURE() << "taken as complete";
            } catch (const base::http::ProtocolError& broken) {
                // The message has to name the URL as well as the reason, so that a log line with
                // nothing but the exception text tells which request failed.
                EXPECT_NE(std::string(broken.what()).find(raw.url() + "/lookup"), std::string::npos) << broken.what();
                EXPECT_NE(std::string(broken.what()).find(c.reason), std::string::npos) << broken.what();
            }
        }
    }
}

TEST(HttpClientTest, ProxyWithBasicCredentials) {
    FakePlatform server;
    server.on("POST", "/oauth2/token", Reply::json("{\"access_token\":\"t\"}"));
    support::ForwardProxy proxy;
    // The password contains a colon. Basic credentials are user and password joined by a colon and
    // are split at the first one, so "user:pa:ss" has to be read as "user" and "pa:ss".
    proxy.requireCredentials("user", "pa:ss");
    Request r;
    r.method = "POST";
    r.url = server.url() + "/oauth2/token";
    r.body = "grant_type=client_credentials";
    ClientSettings settings;
    settings.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), "user", "pa:ss"};
    auto response = HttpClient(settings).execute(r);
    EXPECT_EQ(response.status, 200);
    // A plain HTTP request through a proxy names the whole URL in its request line instead of just
    // the path, since the proxy learns from it where to connect.
    EXPECT_EQ(proxy.requestLines().at(0), "POST " + server.url() + "/oauth2/token HTTP/1.1");
    // The credentials are meant for the proxy and must not show up at the server behind it.
    EXPECT_FALSE(server.requests().at(0).header("Proxy-Authorization"));

    ClientSettings without;
    without.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), std::nullopt, std::nullopt};
    // Taken as a base, so the check below asks for exactly one more challenge, however many the
    // first request caused. The server's count stays at 1, because the refused request did not get
    // past the proxy.
    int challenges = proxy.challenges();
    EXPECT_THROW(HttpClient(without).execute(r), base::http::ProxyError);
    EXPECT_EQ(proxy.challenges(), challenges + 1);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClientTest, ProxyCredentialsOnChallengeAndStreamedBodies) {
    FakePlatform server;
    server.on("POST", "/up", [](const support::RecordedRequest& r) { return Reply::text(r.body, 200); });
    support::ForwardProxy proxy;
    proxy.requireCredentials("user", "secret");
    ClientSettings settings;
    settings.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), "user", "secret"};
    settings.proxyCredentialsOnChallenge = true;
    // A body in memory goes out without the credentials first, and again with them once the proxy asks.
    Request inMemory;
    inMemory.method = "POST";
    inMemory.url = server.url() + "/up";
    inMemory.body = "in memory";
    EXPECT_EQ(HttpClient(settings).execute(inMemory).body, "in memory");
    EXPECT_EQ(proxy.challenges(), 1);
    // A streamed body can be sent once only: its credentials go with it.
    const std::string payload = "streamed";
    std::size_t offset = 0;
    Request streamed;
    streamed.method = "POST";
    streamed.url = server.url() + "/up";
    streamed.bodySource = [&](char* buf, std::size_t size) {
        std::size_t n = std::min(size, payload.size() - offset);
        std::copy_n(payload.data() + offset, n, buf);
        offset += n;
        return n;
    };
    streamed.bodyLength = static_cast<std::int64_t>(payload.size());
    std::string received;
    streamed.sink = [&](const char* data, std::size_t n) { received.append(data, n); };
    EXPECT_EQ(HttpClient(settings).execute(streamed).status, 200);
    EXPECT_EQ(received, payload);
    // Still 1, the challenge of the in-memory request. Had the streamed request gone out without
    // credentials, the proxy would have asked for them and the count would be 2; by then the
    // source could have moved its offset on, and it has no way back to send those bytes again.
    EXPECT_EQ(proxy.challenges(), 1);
}

TEST(HttpClientTest, LogHookMasksSecrets) {
    FakePlatform server;
    server.on("POST", "/keys", Reply::json("{\"accessKeySecret\":\"s3cr3t\",\"id\":\"k1\"}"));
    std::vector<std::string> lines;
    // The hook is set by a free function, not for one client, and it refers to the local vector.
    // It has to be taken out before this test returns, or later requests would write into a vector
    // that is gone.
    base::http::setLogHook([&](const std::string& line) { lines.push_back(line); });
    base::http::setLogBodies(true);
    Request r;
    r.method = "POST";
    r.url = server.url() + "/keys";
    r.headers.add("Authorization", "Bearer tok-123");
    r.headers.add("Proxy-Authorization", "Basic dXNlcjpwYXNz");
    r.body = "{\"password\": \"hunter2\", \"name\":\"n\"}";
    HttpClient().execute(r);
    base::http::setLogHook(nullptr);
    base::http::setLogBodies(false);
    // All lines are joined before the search, so a secret is found in whichever line it was
    // logged, be it a header or a body of either direction.
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    for (const char* secret : {"tok-123", "dXNlcjpwYXNz", "hunter2", "s3cr3t"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
    // An empty log would pass the checks above, so these show that headers and both bodies were
    // really logged. The scheme "Bearer" and the harmless fields stay readable, and just the token
    // is replaced.
    EXPECT_NE(all.find("Authorization: Bearer ****"), std::string::npos);
    EXPECT_NE(all.find("\"name\":\"n\""), std::string::npos);
    EXPECT_NE(all.find("\"id\":\"k1\""), std::string::npos);
}

// Masking replaces the value and keeps the text around it, spaces and line breaks included. A
// string keeps its quotes and becomes "****", while a number, list or object becomes a bare ****,
// so the result is for reading and need not be valid JSON. A null stays visible, since it holds no
// secret.
TEST(HttpClientTest, MaskSecrets) {
    // A list or object is masked up to its own closing bracket. In ["a","b]",["c"]] the bracket
    // inside the string "b]" does not count and the inner list closes first; stopping at either
    // would leave the rest of the secret in the log.
    struct Case {
        std::string in, out;
    } cases[] = {
        {R"({"secret":"x","a":"b"})", R"({"secret":"****","a":"b"})"},
        {R"({"clientSecret" : "x\"y", "n": 1})", R"({"clientSecret" : "****", "n": 1})"},
        {R"({"access_token":"abc","expires_in":3600})", R"({"access_token":"****","expires_in":3600})"},
        {R"({"password":null})", R"({"password":null})"},
        {R"({"password":12345})", R"({"password":****})"},
        {"{\"password\":\n null \n}", "{\"password\":\n null \n}"},
        {"{\"password\": 12 \n,\"n\":1}", "{\"password\": **** \n,\"n\":1}"},
        {R"({"nested":{"accessKeySecret":"z"}})", R"({"nested":{"accessKeySecret":"****"}})"},
        {R"({"secret":["a","b]",["c"]],"n":1})", R"({"secret":****,"n":1})"},
        {R"({"password":{"v":"p,q}"},"n":2})", R"({"password":****,"n":2})"},
        {"grant_type=client_credentials&client_secret=abc&scope=s",
         "grant_type=client_credentials&client_secret=****&scope=s"},
        {"no secrets here", "no secrets here"},
        // Keys as they read once decoded.
        {R"({"acc\u0065ss_token": "tok-1", "token_type": "bearer"})",
         R"({"acc\u0065ss_token": "****", "token_type": "bearer"})"},
        {R"({"\u0070assword":1,"pass\/word":"x","to\ken":"y"})",
         R"({"\u0070assword":****,"pass\/word":"x","to\ken":"y"})"},
        {"client%5Fsecret=abc&x=1&refresh+token=t&refresh%5ftoken=r",
         "client%5Fsecret=****&x=1&refresh+token=t&refresh%5ftoken=****"},
    };
    for (const auto& c : cases) EXPECT_EQ(base::http::maskSecrets(c.in), c.out) << c.in;
}

// Takes the decoding of keys through a real exchange: the request has a percent-encoded form key
// and the answer a JSON key with an escape, and neither value may reach the hook.
TEST(HttpClientTest, LogHookMasksEscapedSecretKeys) {
    FakePlatform server;
    server.on("POST", "/oauth2/token", Reply::json(R"({"acc\u0065ss_token": "tok-escaped-1", "expires_in": 60})"));
    std::vector<std::string> lines;
    base::http::setLogHook([&](const std::string& line) { lines.push_back(line); });
    base::http::setLogBodies(true);
    Request r;
    r.method = "POST";
    r.url = server.url() + "/oauth2/token";
    r.body = "grant_type=client_credentials&client%5Fsecret=form-secret-1";
    HttpClient().execute(r);
    base::http::setLogHook(nullptr);
    base::http::setLogBodies(false);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_EQ(all.find("tok-escaped-1"), std::string::npos) << all;
    EXPECT_EQ(all.find("form-secret-1"), std::string::npos) << all;
    // The key appears in its escaped spelling. Decoding serves the comparison and does not rewrite
    // the logged text.
    EXPECT_NE(all.find(R"("acc\u0065ss_token": "****")"), std::string::npos) << all;
}

// ---- one exchange driven by its caller ----------------------------------------------------------------------------

// Far more than one step of a transfer reads; each byte tells its place.
const std::string& numberedBody() {
    // A function-local static is built once, on first use, and the language makes that safe across
    // threads. The tests share the 8u << 20 = 8388608 bytes by reference instead of building them
    // anew.
    static const std::string body = [] {
        std::string b(8u << 20, '\0');
        // The letter advances by one per byte and by one more after each 4093 bytes: byte 4092
        // gives 4092 % 26 = 10, a 'k', and byte 4093 gives (4093 + 1) % 26 = 12, an 'm'. Without
        // that extra step the text would repeat every 26 bytes, and a lost block of, say, 26 x 100
        // bytes would go unnoticed in the comparison except for the length.
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>('a' + (i + i / 4093) % 26);
        return b;
    }();
    return body;
}

// Not compressed on the way, so that the body arrives in as many pieces as it has bytes for.
Reply binary(std::string body) {
    return Reply{200, std::move(body), "application/octet-stream"};
}

std::string headerText(const Headers& headers) {
    // Gives the headers as one comparable text, in their order. Date is left out, because two
    // requests made one after the other can get different times.
    std::string text;
    for (const auto& e : headers.entries()) {
        if (!base::http::equalsIgnoreCase(e.name, "Date")) text += e.name + "=" + e.value + ";";
    }
    return text;
}

// The exception class a run ends with, "nothing" when it returns.
std::string outcomeOf(const std::function<void()>& run) {
    // The typeid of the caught reference gives the class that was really thrown, not
    // std::exception, so a TimeoutError and a ConnectError have different names. The text depends
    // on the compiler; it is compared with typeid(...).name() from the same program and not with a
    // fixed string. Something thrown that is no std::exception passes through.
    try {
        run();
    } catch (const std::exception& e) {
        return typeid(e).name();
    }
    return "nothing";
}

// The counterpart of execute() built from an Exchange. With no condition to leave early, drive()
// returns true once the transfer has ended, also when it has failed, and the failure is thrown by
// finish(). EXPECT_TRUE is used because GoogleTest's ASSERT macros need a function that returns
// void.
Response driveToTheEnd(const HttpClient& client, const Request& request) {
    Exchange exchange(client, request);
    EXPECT_TRUE(exchange.drive());
    return exchange.finish();
}

// Releases the requests a handler holds back, at the latest when the test ends (before the server goes).
class Gate {
public:
    std::shared_future<void> opened() const { return opened_; }
    void open() {
        // A promise throws when its value is set twice. The flag lets a test open the gate itself
        // and the destructor call open() again. It is a plain bool, so open() belongs to one
        // thread; the waiting threads use the future.
        if (!open_) promise_.set_value();
        open_ = true;
    }
    ~Gate() { open(); }

private:
    std::promise<void> promise_;
    // Has to stay below promise_: members are initialized in the order of their declaration, and
    // this one takes its future from the promise. It is shared, so several handlers can wait on
    // copies of it.
    std::shared_future<void> opened_ = promise_.get_future().share();
    bool open_ = false;
};

TEST(ExchangeTest, DrivenToItsEndItAnswersAsExecuteDoes) {
    FakePlatform server;
    Reply json = Reply::json("{\"a\":1}");
    json.headers = {{"X-Correlation-ID", "first"}, {"X-Correlation-ID", "second"}};
    server.on("GET", "/json", json);
    server.on("HEAD", "/json", json);
    server.on("GET", "/big", binary(numberedBody().substr(0, 1u << 20)));
    server.on("POST", "/echo", [](const support::RecordedRequest& r) { return Reply::text(r.body + r.body, 201); });
    server.on("DELETE", "/gone", Reply::json("", 204));
    server.on("GET", "/moved", Reply{302, "", std::nullopt, {{"Location", "/json"}}});
    ClientSettings noFollow;
    noFollow.followRedirects = false;
    struct Case {
        std::string method, path, body;
        bool stream;
        ClientSettings settings;
    };
    // The expected result is whatever execute() gives, so no answers are spelled out here. That
    // also covers GET /none, for which no reply is scripted: both ways have to report the same,
    // whatever the server sends.
    const std::vector<Case> cases = {
        {"GET", "/json", "", false, {}},   {"GET", "/json", "", true, {}},    {"HEAD", "/json", "", false, {}},
        {"GET", "/big", "", true, {}},     {"POST", "/echo", "ab", true, {}}, {"POST", "/echo", "ab", false, {}},
        {"DELETE", "/gone", "", true, {}}, {"GET", "/none", "", false, {}},   {"GET", "/moved", "", true, noFollow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path + (c.stream ? " streamed" : ""));
        HttpClient client(c.settings);
        // Each way of running writes into its own record. The callbacks made below keep a
        // reference to the record they are given, so both records are declared before the
        // requests.
        struct Seen {
            std::string streamed;
            std::vector<std::string> heads;
        } byExecute, byExchange;
        auto request = [&](Seen& seen) {
            Request r = get(server.url() + c.path);
            r.method = c.method;
            r.body = c.body;
            r.onHead = [&seen](int status, const Headers& headers) {
                seen.heads.push_back(std::to_string(status) + " " + headerText(headers));
            };
            if (c.stream) r.sink = [&seen](const char* data, std::size_t n) { seen.streamed.append(data, n); };
            return r;
        };
        const Request first = request(byExecute);
        const Request second = request(byExchange);
        const Response expected = client.execute(first);
        const Response answer = driveToTheEnd(client, second);
        EXPECT_EQ(answer.status, expected.status);
        EXPECT_EQ(answer.reason, expected.reason);
        EXPECT_EQ(headerText(answer.headers), headerText(expected.headers));
        EXPECT_EQ(answer.hasBody, expected.hasBody);
        EXPECT_TRUE(answer.body == expected.body);
        EXPECT_EQ(answer.effectiveUrl, expected.effectiveUrl);
        EXPECT_EQ(answer.redirects, expected.redirects);
        // Compared inside EXPECT_TRUE, so that a mismatch in the 1 MiB body does not print both
        // texts in full.
        EXPECT_TRUE(byExchange.streamed == byExecute.streamed);
        EXPECT_EQ(byExchange.heads, byExecute.heads);
        // The head is reported once per exchange, also for an answer without a body. Without this
        // check, two runs that both reported it twice or not at all would count as equal.
        EXPECT_EQ(byExchange.heads.size(), 1u);
    }
}

TEST(ExchangeTest, LeftAfterItsHeadItGoesOnFromAnotherThreadOnItsConnection) {
    FakePlatform server;
    const std::string& body = numberedBody();
    server.on("GET", "/big", binary(body));
    server.on("GET", "/ping", Reply::json("{}"));
    HttpClient client;
    const auto before = base::http::connectionStats().connectsMade;
    Request r = get(server.url() + "/big");
    bool headed = false;
    std::string received;
    r.onHead = [&](int status, const Headers&) { headed = status == 200; };
    r.sink = [&](const char* data, std::size_t n) { received.append(data, n); };
    Exchange exchange(client, r);
    // A false return means that the drive was left by its condition with the transfer still open.
    // The condition turns true when onHead has seen the 200. The rest of the test needs an
    // unfinished transfer, hence ASSERT and not EXPECT.
    ASSERT_FALSE(exchange.drive([&] { return headed; }));
    EXPECT_LT(received.size(), body.size());
    bool ended = false;
    // The join follows at once, so the two threads use the exchange one after the other and not at
    // the same time. It also makes what the thread wrote to ended and received visible here.
    std::thread([&] { ended = exchange.drive(); }).join();
    EXPECT_TRUE(ended);
    const Response response = exchange.finish();
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.hasBody);
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(received.size(), body.size());
    EXPECT_TRUE(received == body);
    // A connection can serve another request once its answer has been read to the end. The ping
    // has to find the one used for /big, which leaves both counts at 1; a transfer that moved to a
    // new connection with its new thread would show here.
    EXPECT_EQ(client.execute(get(server.url() + "/ping")).status, 200);
    EXPECT_EQ(base::http::connectionStats().connectsMade - before, 1);
    EXPECT_EQ(server.connections(), 1u);
}

// A held piece stays in libcurl for as long as its caller waits, past the inactivity limit, and comes first when the
// transfer goes on. The limit also counts while nothing is held (before the first piece, after the release): a
// machine too busy to answer within it ends such a run by the limit, which is no fault of holding, and the run is
// made again with a limit twice as long. A run that ends while a piece is held fails.
TEST(ExchangeTest, AHeldBodyPausesTheTransferUntilItIsDrivenAgain) {
    FakePlatform server;
    const std::string& body = numberedBody();
    server.on("GET", "/big", binary(body));
    bool done = false;
    // Goes through limits of 200, 400, 800, 1600, 3200 and 6400 ms, six runs at most, and stops
    // after the first one that gets to the end.
    for (auto limit = std::chrono::milliseconds(200); !done && limit <= std::chrono::milliseconds(6400); limit *= 2) {
        ClientSettings settings;
        settings.inactivityTimeout = limit;
        HttpClient client(settings);
        Request r = get(server.url() + "/big");
        std::string received;
        bool hold = true;
        int held = 0;
        std::optional<std::chrono::steady_clock::time_point> heldSince;
        r.sink = [&](const char* data, std::size_t n) { received.append(data, n); };
        // Asked before a piece goes to the sink; true keeps the piece back. The first piece passes
        // because nothing has been received yet, so the hold begins with the one after it. The
        // counter tells how often the question was put, and heldSince keeps the time of the first
        // hold.
        r.holdBody = [&] {
            if (!hold || received.empty()) return false;
            ++held;
            if (!heldSince) heldSince = std::chrono::steady_clock::now();
            return true;
        };
        // Ended by the limit while nothing was held: the machine, not the product.
        const auto endedUnheld = [&](Exchange& exchange) {
            try {
                (void)exchange.finish();
            } catch (const base::http::TimeoutError&) {
                return true;
            }
            return false;
        };
        Exchange exchange(client, r);
        // Leaves once a piece has been held for more than three times the limit, 600 ms in the
        // first run, so the wait is well beyond what an idle transfer is allowed. A true return
        // means that the transfer ended by itself, which is accepted just for a time-out before
        // the first hold.
        if (exchange.drive([&] { return heldSince && std::chrono::steady_clock::now() - *heldSince > 3 * limit; })) {
            ASSERT_FALSE(heldSince) << "the transfer ended while a piece was held";
            ASSERT_TRUE(endedUnheld(exchange)) << "the transfer ended before its first piece with no time-out";
            continue;
        }
        // Holds what came through before the pause. One question was enough for the whole wait,
        // and the received bytes have to be an unbroken beginning of the body, neither empty nor
        // complete.
        const std::size_t first = received.size();
        EXPECT_EQ(held, 1);
        EXPECT_GT(first, 0u);
        EXPECT_LT(first, body.size());
        EXPECT_EQ(body.compare(0, first, received), 0);
        // Driven again while the caller still holds it, the piece is asked for again and stays.
        EXPECT_FALSE(exchange.drive([] { return true; }));
        EXPECT_EQ(held, 2);
        EXPECT_EQ(received.size(), first);
        // From here holdBody answers no, so the next drive hands over the held piece and then the
        // rest. The comparison with the whole body below would show a piece that was lost, doubled
        // or out of order.
        hold = false;
        bool ended = false;
        std::thread([&] { ended = exchange.drive(); }).join();
        EXPECT_TRUE(ended);
        Response response;
        try {
            response = exchange.finish();
        } catch (const base::http::TimeoutError&) {
            continue;  // the released transfer waited past the limit for the machine
        }
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(received.size(), body.size());
        EXPECT_TRUE(received == body);
        done = true;
    }
    EXPECT_TRUE(done) << "every run ended by the inactivity limit while nothing was held";
}

TEST(ExchangeTest, WakeMakesAWaitingDriveAskAgain) {
    FakePlatform server;
    // Declared after the server and so destroyed before it. If the test ends early, the destructor
    // opens the gate and the waiting handler can return before the server is taken down.
    Gate gate;
    // The handler keeps its own copy of the shared future, so it does not refer to the gate
    // itself. It blocks there, which leaves the client waiting with nothing to read.
    server.on("GET", "/late", [answer = gate.opened()](const support::RecordedRequest&) {
        answer.wait();
        return Reply::json("{\"late\":true}");
    });
    HttpClient client;
    const Request r = get(server.url() + "/late");
    Exchange exchange(client, r);
    exchange.wake();  // nothing drives yet: the first wait only ends early
    std::atomic<bool> leave{false};
    // Starts as true, so the false expected below can come from nowhere but drive().
    bool ended = true;
    std::thread driver([&] { ended = exchange.drive([&] { return leave.load(); }); });
    // Waits until the request has reached the server, so the driver has sent it and can get
    // nothing back until the gate opens.
    EXPECT_TRUE(support::pollUntil([&] { return server.count("GET", "/late") == 1; }));
    // The flag is set before the wake. The other way round the driver could wake, still read false
    // and go back to waiting, with no further wake to come.
    leave = true;
    exchange.wake();
    driver.join();
    EXPECT_FALSE(ended);  // back while the server still keeps its answer
    gate.open();
    EXPECT_TRUE(exchange.drive());
    EXPECT_EQ(exchange.finish().body, "{\"late\":true}");
    exchange.wake();  // after the end too
}

TEST(ExchangeTest, FailuresSurfaceFromFinishAsFromExecute) {
    FakePlatform server;
    server.on("GET", "/slow", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(1500)});
    // The inactivity check runs about once a second: the answer comes well after it, also on a loaded machine.
    server.on("GET", "/silent", Reply{200, "{}", "application/json", {}, std::chrono::milliseconds(4000)});
    server.on("GET", "/drop", Reply{200, "", "application/json", {}, {}, true});
    server.on("GET", "/json", Reply::json("{}"));
    int closedPort;
    {
        FakePlatform gone;
        closedPort = gone.port();
    }
    support::ForwardProxy proxy;
    proxy.requireCredentials("user", "secret");
    // A class that exists just in this test. When an outcome carries its name, the sink's own
    // exception has come through as it was thrown, not replaced by one of the client's.
    struct SinkFailure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    struct Case {
        std::string name, url;
        ClientSettings settings;
        std::string expected;
        bool failingSink = false;
    };
    ClientSettings total;
    total.requestTimeout = std::chrono::milliseconds(200);
    ClientSettings idle;
    idle.inactivityTimeout = std::chrono::milliseconds(300);
    ClientSettings viaProxy;
    // Names the proxy but gives no credentials, so the proxy turns the request away and /json is
    // not reached.
    viaProxy.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), std::nullopt, std::nullopt};
    const std::vector<Case> cases = {
        {"refused",
         "http://127.0.0.1:" + std::to_string(closedPort) + "/",
         {},
         typeid(base::http::ConnectError).name()},
        {"request time-out", server.url() + "/slow", total, typeid(base::http::TimeoutError).name()},
        {"inactivity", server.url() + "/silent", idle, typeid(base::http::TimeoutError).name()},
        {"dropped", server.url() + "/drop", {}, typeid(base::http::ProtocolError).name()},
        {"proxy credentials", server.url() + "/json", viaProxy, typeid(base::http::ProxyError).name()},
        {"no url", "no url", {}, typeid(std::invalid_argument).name()},
        {"failing sink", server.url() + "/json", {}, typeid(SinkFailure).name(), true},
    };
    for (const auto& c : cases) {
        HttpClient client(c.settings);
        Request r = get(c.url);
        // The exception starts inside a callback in the middle of a transfer and still has to
        // reach the caller of execute() or of finish().
        if (c.failingSink) r.sink = [](const char*, std::size_t) { throw SinkFailure("sink"); };
        // The same request is run both ways, and each outcome is compared with the named class
        // rather than with the other. Two runs that went wrong in the same manner would otherwise
        // pass.
        EXPECT_EQ(outcomeOf([&] { client.execute(r); }), c.expected) << c.name;
        EXPECT_EQ(outcomeOf([&] { driveToTheEnd(client, r); }), c.expected) << c.name;
    }
}

// Nothing is sent before the first drive; a transfer abandoned mid-way closes its connection, and the handles it
// leaves behind serve the next requests, held ones too.
TEST(ExchangeTest, AnExchangeDestroyedBeforeItsEndLeavesTheNextRequestsWhole) {
    const std::string& body = numberedBody();
    struct Case {
        std::string name;
        bool drive;
        bool hold;
    };
    const std::vector<Case> cases = {
        {"never driven", false, false}, {"left mid-body", true, false}, {"held", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts its counts at zero, and its connections are not mixed
        // up with those of the case before.
        FakePlatform server;
        server.on("GET", "/big", binary(body));
        server.on("GET", "/ping", binary("pong"));
        HttpClient client;
        {
            // The inner scope destroys the exchange before the checks that follow. The text and
            // the request are declared ahead of it and so outlive it, as its callbacks refer to
            // them.
            std::string received;
            Request r = get(server.url() + "/big");
            r.sink = [&](const char* data, std::size_t n) { received.append(data, n); };
            r.holdBody = [&] { return c.hold && !received.empty(); };
            Exchange exchange(client, r);
            if (c.drive) {
                // Left as soon as something has arrived, with most of the 8 MiB body still to
                // come. In the held case a further piece may be waiting in the transfer at that
                // moment.
                EXPECT_FALSE(exchange.drive([&] { return !received.empty(); }));
            }
        }
        EXPECT_EQ(server.count("GET", "/big"), c.drive ? 1u : 0u);
        EXPECT_EQ(client.execute(get(server.url() + "/ping")).body, "pong");
        Request r = get(server.url() + "/ping");
        bool held = false;
        // std::exchange stores true and returns the old value. The first question thus gives
        // !false = true and holds the piece, and later ones give !true = false and let it go.
        r.holdBody = [&] { return !std::exchange(held, true); };
        Exchange next(client, r);
        // The first drive is left once the piece is held, and the second asks again and takes it
        // to the end. A pause left over from the destroyed exchange would show here as a missing
        // or stuck body.
        EXPECT_FALSE(next.drive([&] { return held; }));
        EXPECT_TRUE(next.drive());
        EXPECT_EQ(next.finish().body, "pong");
        // An abandoned transfer still has unread bytes on its connection, which therefore cannot
        // be used again: one connection for /big and one shared by both pings make 2. Without a
        // drive nothing was opened for /big, and the pings need just 1.
        EXPECT_EQ(server.connections(), c.drive ? 2u : 1u);
    }
}

}  // namespace
