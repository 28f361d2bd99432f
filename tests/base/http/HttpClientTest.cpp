#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "base/http/HttpClient.h"
#include "support/FakePlatform.h"
#include "support/ForwardProxy.h"

using base::http::ClientSettings;
using base::http::HttpClient;
using base::http::Request;
using support::FakePlatform;
using support::Reply;

namespace {

Request get(const std::string& url) {
    Request r;
    r.url = url;
    return r;
}

TEST(HttpClientTest, ManyRequestsToOneHostShareOneConnection) {
    FakePlatform server;
    server.on("GET", "/ping", Reply::json("{}"));
    HttpClient client;
    HttpClient other;  // a second client shares the same cache
    auto before = base::http::connectionStats().connectsMade;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ((i % 2 ? client : other).execute(get(server.url() + "/ping")).status, 200);
    }
    EXPECT_EQ(server.count("GET", "/ping"), 20u);
    EXPECT_EQ(server.connections(), 1u);
    EXPECT_EQ(base::http::connectionStats().connectsMade - before, 1);
}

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
    Headers moved;
    moved.add("A", "1");
    Headers target = std::move(moved);
    EXPECT_EQ(names(target), "A=1;");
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
    EXPECT_FALSE(response.hasBody);
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "PUT");
    EXPECT_EQ(seen.body, "{\"k\":\"v\"}");
    EXPECT_EQ(seen.header("x-a"), "1");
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
    r.bodySource = [&](char* buf, std::size_t size) {
        std::size_t n = std::min(size, payload.size() - offset);
        std::copy_n(payload.data() + offset, n, buf);
        offset += n;
        return n;
    };
    r.bodyLength = static_cast<std::int64_t>(payload.size());
    std::string received;
    r.sink = [&](const char* data, std::size_t n) { received.append(data, n); };
    auto response = HttpClient().execute(r);
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(received.size(), 200000u);
}

TEST(HttpClientTest, PathIsSentAsGiven) {
    FakePlatform server;
    server.onPrefix("GET", "/", [](const support::RecordedRequest&) { return Reply::json("{}"); });
    std::string url = server.url() + "/grants/" + base::http::encodePathSegment("x/../../..") + "/" +
                      base::http::encodePathSegment("..") + "/end";
    HttpClient().execute(get(url));
    EXPECT_EQ(server.requests().at(0).path, "/grants/x%2F..%2F..%2F../%2E%2E/end");
}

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

TEST(HttpClientTest, RedirectsWithinOriginKeepCredentialsElsewhereDropThem) {
    FakePlatform server;
    FakePlatform elsewhere;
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
    auto again = elsewhere.requests().at(0);
    EXPECT_EQ(again.method, "PUT");
    EXPECT_EQ(again.body, *body);
    EXPECT_FALSE(again.header("Authorization"));
    auto done = elsewhere.requests().at(1);
    EXPECT_EQ(done.method, "GET");
    EXPECT_TRUE(done.body.empty());
    EXPECT_FALSE(done.header("Content-Type"));
}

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

TEST(HttpClientTest, RefusedRedirects) {
    FakePlatform server;
    server.on("GET", "/loop", Reply{302, "", std::nullopt, {{"Location", "/loop2"}}});
    server.on("GET", "/loop2", Reply{302, "", std::nullopt, {{"Location", "/loop"}}});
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
    int closedPort;
    {
        FakePlatform gone;
        closedPort = gone.port();
    }
    ClientSettings total;
    total.requestTimeout = std::chrono::milliseconds(200);
    EXPECT_THROW(HttpClient(total).execute(get(server.url() + "/slow")), base::http::TimeoutError);
    ClientSettings idle;
    idle.inactivityTimeout = std::chrono::milliseconds(300);
    EXPECT_THROW(HttpClient(idle).execute(get(server.url() + "/silent")), base::http::TimeoutError);
    EXPECT_THROW(HttpClient().execute(get(server.url() + "/drop")), base::http::ProtocolError);
    EXPECT_THROW(HttpClient().execute(get("http://127.0.0.1:" + std::to_string(closedPort) + "/")),
                 base::http::ConnectError);
    EXPECT_THROW(HttpClient().execute(get("no url")), std::invalid_argument);
}

TEST(HttpClientTest, ProxyWithBasicCredentials) {
    FakePlatform server;
    server.on("POST", "/oauth2/token", Reply::json("{\"access_token\":\"t\"}"));
    support::ForwardProxy proxy;
    proxy.requireCredentials("user", "pa:ss");
    Request r;
    r.method = "POST";
    r.url = server.url() + "/oauth2/token";
    r.body = "grant_type=client_credentials";
    ClientSettings settings;
    settings.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), "user", "pa:ss"};
    auto response = HttpClient(settings).execute(r);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(proxy.requestLines().at(0), "POST " + server.url() + "/oauth2/token HTTP/1.1");
    EXPECT_FALSE(server.requests().at(0).header("Proxy-Authorization"));

    ClientSettings without;
    without.proxy = base::http::ProxySettings{"127.0.0.1", proxy.port(), std::nullopt, std::nullopt};
    int challenges = proxy.challenges();
    EXPECT_THROW(HttpClient(without).execute(r), base::http::ProxyError);
    EXPECT_EQ(proxy.challenges(), challenges + 1);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpClientTest, LogHookMasksSecrets) {
    FakePlatform server;
    server.on("POST", "/keys", Reply::json("{\"accessKeySecret\":\"s3cr3t\",\"id\":\"k1\"}"));
    std::vector<std::string> lines;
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
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    for (const char* secret : {"tok-123", "dXNlcjpwYXNz", "hunter2", "s3cr3t"}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(all.find("Authorization: Bearer ****"), std::string::npos);
    EXPECT_NE(all.find("\"name\":\"n\""), std::string::npos);
    EXPECT_NE(all.find("\"id\":\"k1\""), std::string::npos);
}

TEST(HttpClientTest, MaskSecrets) {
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
    EXPECT_NE(all.find(R"("acc\u0065ss_token": "****")"), std::string::npos) << all;
}

}  // namespace
