/*
 * Exercises the REST client over HTTP against a fake server: headers, retries, redirects, error
 * messages, logging, file transfer and form bodies. Most tests register replies on the platform,
 * build a client from the fixture, call one of the constant operations with RestArgs, and then
 * inspect the recorded requests, the clock's sleeps or the log lines. The fixture hands its clock
 * and log level over when the client is built, so both must be chosen before that. Failures are
 * kept as exception pointers, which lets a test check the outer type as well as the innermost
 * message. The header filter, error decoder, form encoder and Retry-After reader are also called
 * directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/LineSeparator.h"
#include "base/http/Connection.h"
#include "base/json/DateTimeText.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/apiclient/ApiClientHelper.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RetryAfterDecoder.h"
#include "support/FakePlatform.h"
#include "support/SleepRecordingClock.h"
#include "support/TempDir.h"

namespace {

// Every multi-line message ends its lines with the one line separator of command output.
const std::string kSep = base::LINE_SEPARATOR;

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::apiclient;
using std::chrono::milliseconds;

struct Item {
    std::string id;
    std::optional<int> size;
};
BOOST_DESCRIBE_STRUCT(Item, (), (id, size))

const Operation<Item> getItem{
    {"ItemsApi",
     "getItem",
     {"String", "String"},
     "GET",
     "/items/{id}",
     {{"Accept", "application/json"}, {"X-Correlation-ID", "{xCorrelationID}"}, {"Content-Type", "{contentType}"}}}};
// The list of parameter types is part of the name in error messages, as in
// ItemsApi#getItem(String,String), but the request log shows the name without it.
const Operation<Item> createItem{{"ItemsApi", "createItem", {"Item"}, "POST", "/items", {}}};
// Sends the same method and path as createItem; the last value, true, marks it as safe to repeat.
// The retry table uses the pair to show what that mark changes.
const Operation<Item> setItemState{{"ItemsApi", "setItemState", {"Item"}, "POST", "/items", {}, true}};
const Operation<void> putFile{{"ItemsApi", "putFile", {"File"}, "PUT", "/files/{name}", {}}};
// Called through download, which writes the body to a file and returns its size and headers.
const Operation<InputStreamHolder> getFile{{"ItemsApi", "getFile", {"String"}, "GET", "/files/{name}", {}}};

// Follows the chain of nested exceptions and returns the message of the innermost one, or an empty
// text for a null pointer. Each round rethrows the current exception, notes its message and lets
// rethrow_if_nested expose the next. An exception in the chain that is not a std::exception leaves
// the function.
std::string rootMessage(std::exception_ptr failure) {
    std::string message;
    while (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            message = e.what();
            // Cleared first, because rethrow_if_nested simply returns when nothing is nested, and
            // the null then ends the loop. The exception itself lives on while its handler runs,
            // so e can still be used.
            failure = nullptr;
            try {
                std::rethrow_if_nested(e);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    return message;
}

// Returns null when f finishes normally. rootMessage turns that into an empty text, but
// std::rethrow_exception requires a pointer that is not null.
template <class F>
std::exception_ptr failureOf(F&& f) {
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// GoogleTest creates a new fixture for each test, so server, clock and log lines start fresh.
// Tests that loop over cases reset what they reuse themselves.
struct RestClientTest : ::testing::Test {
    // The body expected on the wire for Item{"n", 1}. It comes from the record writer, so the
    // tests compare against that writer's layout without spelling it out.
    const std::string itemJson = base::json::writeRecord(Item{"n", 1}, false);
    support::FakePlatform platform;
    // Shared with the clients built from it. Replacing the pointer gives later clients an empty
    // record of sleeps and leaves earlier clients on the old clock.
    std::shared_ptr<qev::test::SleepRecordingClock> clock = std::make_shared<qev::test::SleepRecordingClock>();
    std::vector<std::string> logLines;
    OutputFormat format = OutputFormat::VERBOSE;

    // An empty base stands for the fake server plus "/v1", which is why replies are registered
    // under /v1/items while the operations say /items. The lambdas for format and log lines hold
    // this, so a client must not outlive the fixture.
    RestClient client(LogLevel level = LogLevel::OFF, std::string base = "") {
        ApiClientHelper::Services services;
        services.connection = [](const base::http::ClientSettings& settings) {
            return std::make_shared<base::http::HttpConnection>(settings);
        };
        services.clock = clock;
        // Looks the format up when asked, unlike the clock, which is handed over as it is now.
        services.outputFormat = [this] { return format; };
        services.logSink = [this](const std::string& line) { logLines.push_back(line); };
        ApiClientHelper helper(base.empty() ? platform.url() + "/v1" : base,
                               std::make_shared<AuthorizationTokenInterceptor>("the-token"),
                               std::make_shared<UserAgentInterceptor>(AppInfo::getUserAgent()), std::nullopt, services);
        return helper.buildClient({}, level);
    }
    // Joins the lines with nothing in between, so a search can also match across two calls of the
    // sink.
    std::string log() const {
        std::string all;
        for (const auto& line : logLines) all += line;
        return all;
    }
};

TEST_F(RestClientTest, InterceptorsSetBearerTokenAndUserAgentAndDropEmptyHeaders) {
    // The slash in the id has to arrive as %2F; unescaped, "a/b" would add a segment to the path
    // and miss this reply. The answer also has a key that Item lacks, which must be ignored.
    platform.on("GET", "/v1/items/a%2Fb", support::Reply::json(R"({"id":"a/b","size":3,"unknown":[1]})"));
    auto item = client().call(
        getItem, RestArgs().path("id", "a/b").header("xCorrelationID", "c-1").header("contentType", std::nullopt));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "a/b");
    EXPECT_EQ(item->size, 3);
    const auto request = platform.requests().at(0);
    EXPECT_EQ(request.header("Authorization"), "Bearer the-token");
    EXPECT_EQ(request.header("User-Agent"), "QEV CLI " + AppInfo::getVersion());
    EXPECT_EQ(request.header("X-Correlation-ID"), "c-1");
    EXPECT_EQ(request.header("Accept"), "application/json");
    // The value given for this header was nullopt, and then the header is left out altogether
    // rather than sent empty.
    EXPECT_FALSE(request.header("Content-Type"));
}

TEST_F(RestClientTest, EmptyHeaderFilterCases) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> in;
        std::vector<std::pair<std::string, std::string>> out;
    };
    // An empty value is dropped without touching a second header of the same name. A complete
    // placeholder such as {xCorrelationID} passes through unchanged, while a value that is just
    // one brace is removed.
    const std::vector<Case> cases = {
        {{{"Content-Type", ""}, {"Accept", "application/json"}}, {{"Accept", "application/json"}}},
        {{{"Accept", ""}, {"Accept", "abc"}}, {{"Accept", "abc"}}},
        {{{"X-Correlation-ID", "{xCorrelationID}"}}, {{"X-Correlation-ID", "{xCorrelationID}"}}},
        {{{"X-Trace", "{"}, {"X-Trace", "}"}, {"Accept", "a"}}, {{"Accept", "a"}}},
    };
    for (const auto& c : cases) {
        base::http::Request request;
        for (const auto& [name, value] : c.in) request.headers.add(name, value);
        EmptyContentTypeFilter().apply(request);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& entry : request.headers.entries()) got.emplace_back(entry.name, entry.value);
        EXPECT_EQ(got, c.out);
    }
    base::http::Request request;
    // An Authorization header is already there, so the check below shows that the interceptor
    // replaces it instead of adding a second one.
    request.headers.add("Authorization", "Basic old");
    AuthorizationTokenInterceptor("t").apply(request);
    EXPECT_EQ(request.headers.getAll("Authorization"), std::vector<std::string>{"Bearer t"});
}

TEST_F(RestClientTest, RetriesA503FiveTimesWithGrowingWaits) {
    platform.on("GET", "/v1/items/x", support::Reply{503, ""});
    auto failure = failureOf([&] { client().call(getItem, RestArgs().path("id", "x")); });
    EXPECT_EQ(platform.count("GET", "/v1/items/x"), 5u);
    // Five attempts have four waits between them, each 1.5 times the one before. The fraction is
    // carried along and cut only for the sleep: 375, 562.5, 843.75 and 1265.625 give 375, 562, 843
    // and 1265. Growing the cut values instead would end at 1264.
    EXPECT_EQ(clock->sleeps(),
              (std::vector<milliseconds>{milliseconds(375), milliseconds(562), milliseconds(843), milliseconds(1265)}));
    EXPECT_EQ(rootMessage(failure),
              "Service returned error 503 while requesting ItemsApi#getItem(String,String)" + kSep);
    // The exception that reaches the caller after the last attempt is still a RetryableException;
    // the status is reached through findServiceException.
    EXPECT_THROW(std::rethrow_exception(failure), RetryableException);
    EXPECT_EQ(findServiceException(failure)->status(), 503);
}

TEST_F(RestClientTest, RetryAfterDecidesTheWaitWithinItsCap) {
    struct Case {
        int status;
        // Empty means that no Retry-After header is sent at all.
        std::string retryAfter;
        std::string method;
        std::size_t attempts;
        // Compared only when more than one attempt is expected, so the zero in rows with a single
        // attempt is not checked.
        milliseconds firstWait;
        // Matters for POST rows only, where it selects setItemState instead of createItem.
        bool repeatable = false;
    };
    const std::vector<Case> cases = {
        {503, "120", "GET", 5, milliseconds(3000)},                          // capped at 3 s
        {400, "2", "GET", 5, milliseconds(2000)},                            // any 4xx with a readable Retry-After
        {400, "soon", "GET", 1, milliseconds(0)},                            // unreadable: not repeated
        {429, "soon", "GET", 5, milliseconds(375)},                          // 429 always, back-off waits
        {500, "", "POST", 1, milliseconds(0)},                               // a create is never repeated on 5xx
        {502, "", "POST", 1, milliseconds(0)},                               // nor on a gateway's failure
        {500, "", "POST", 5, milliseconds(375), true},                       // unless marked safe to repeat
        {400, "2", "POST", 5, milliseconds(2000), true},                     // as a GET is
        {400, "2", "POST", 1, milliseconds(0)},                              //
        {503, "", "POST", 5, milliseconds(375)},                             // the service says it did not act
        {429, "", "POST", 5, milliseconds(375)},                             //
        {503, "1", "POST", 5, milliseconds(1000)},                           //
        {429, "Wed, 21 Oct 2015 07:28:00 GMT", "POST", 5, milliseconds(0)},  // a date long past: at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.retryAfter + " " + c.method +
                     (c.repeatable ? " repeatable" : ""));
        // Forgets the requests of the previous row, since the number of attempts is read from the
        // total recorded.
        platform.clearRecords();
        // Has to come before client() below, which takes the clock as it is at that moment;
        // otherwise the first sleep could belong to an earlier row.
        clock = std::make_shared<qev::test::SleepRecordingClock>();
        support::Reply reply{c.status, ""};
        if (!c.retryAfter.empty()) reply.headers.emplace_back("Retry-After", c.retryAfter);
        platform.on(c.method, c.method == "GET" ? "/v1/items/x" : "/v1/items", reply);
        auto rest = client();
        // The exception is dropped on purpose: each row is judged by its attempts and its first
        // wait.
        failureOf([&] {
            if (c.method == "GET") {
                rest.call(getItem, RestArgs().path("id", "x"));
            } else {
                rest.call(c.repeatable ? setItemState : createItem, RestArgs().json(Item{"n", 1}));
            }
        });
        EXPECT_EQ(platform.requests().size(), c.attempts);
        if (c.attempts > 1) {
            // A wait of nothing is no sleep at all.
            EXPECT_EQ(clock->sleeps().empty() ? milliseconds(0) : clock->sleeps().front(), c.firstWait);
        }
    }
}

TEST_F(RestClientTest, AConnectionThatCannotBeMadeIsRetriedThenReported) {
    std::string url;
    {
        // This server exists just long enough to supply a URL. Leaving the block destroys it, so
        // the client calls an address where it no longer answers.
        support::FakePlatform gone;
        url = gone.url();
    }
    // The URL is passed without "/v1", so the message below ends in /items directly after it.
    auto rest = client(LogLevel::OFF, url);
    auto failure = failureOf([&] { rest.call(createItem, RestArgs().json(Item{"n", 1})); });
    EXPECT_EQ(clock->sleeps().size(), 4u);  // nothing was sent, so even a create is tried again
    try {
        std::rethrow_exception(failure);
    } catch (const RestIoException& e) {
        EXPECT_TRUE(std::string(e.what()).ends_with(" executing POST " + url + "/items")) << e.what();
    }
}

TEST_F(RestClientTest, ErrorMessagesInTextAndJson) {
    const base::runtime::Clock& wall = *clock;
    // Read once and expected in the messages for answers without a Date header, so the test relies
    // on the clock giving the same time when decode reads it.
    const std::string now = base::json::formatInstant(wall.wallNow());
    struct Case {
        OutputFormat format;
        int status;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string message;
    };
    const std::string base = "Service returned error 404 while requesting K#op()" + kSep;
    // A Date header takes precedence over the clock, and the request id is found although its name
    // is sent in lower case. A body that is not JSON becomes the whole message. In JSON format
    // [1,2] is passed on unchanged, as an array has no place for the errorAttributes member.
    // Without a body only the first line remains.
    const std::vector<Case> cases = {
        {OutputFormat::VERBOSE,
         404,
         R"({"title":"gone"})",
         {{"x-request-id", "abc"}},
         base + "Response: {\"title\": \"gone\"}" + kSep + "X-Request-ID: abc" + kSep + "Date: " + now},
        {OutputFormat::VERBOSE,
         404,
         R"({"title":"gone"})",
         {{"Date", "Tue, 02 Jan 2024 10:00:00 GMT"}},
         base + "Response: {\"title\": \"gone\"}" + kSep + "Date: Tue, 02 Jan 2024 10:00:00 GMT"},
        {OutputFormat::JSON,
         404,
         R"({"title":"gone"})",
         {},
         "{\n    \"errorAttributes\": {\"date\": \"" + now + "\"},\n    \"title\": \"gone\"\n}"},
        {OutputFormat::VERBOSE, 404, "<html>down</html>", {}, "<html>down</html>"},
        {OutputFormat::JSON, 404, "[1,2]", {}, "[1,2]"},
        {OutputFormat::VERBOSE, 404, "", {}, base},
    };
    for (const auto& c : cases) {
        base::http::Response response;
        response.status = c.status;
        response.body = c.body;
        // The response is built by hand here, so the flag has to be set to match the body.
        response.hasBody = !c.body.empty();
        for (const auto& [name, value] : c.headers) response.headers.add(name, value);
        auto failure = CliErrorDecoder(c.format, *clock).decode("K#op()", response);
        EXPECT_EQ(rootMessage(failure), c.message);
        // The inner handler accepts CliServiceException alone; an exception of another type
        // escapes it and fails the check.
        EXPECT_NO_THROW(try { std::rethrow_exception(failure); } catch (const CliServiceException&){});
    }
    // JSON output with a request id: both attributes.
    base::http::Response response;
    response.status = 404;
    response.body = R"({"title":"gone"})";
    response.hasBody = true;
    response.headers.add("X-Request-ID", "abc");
    const auto message = rootMessage(CliErrorDecoder(OutputFormat::JSON, *clock).decode("K#op()", response));
    // Parsed rather than compared as text, so the order of the members does not matter.
    const auto parsed = boost::json::parse(message).as_object();
    EXPECT_EQ(parsed.at("errorAttributes").at("xRequestId"), "abc");
    EXPECT_EQ(parsed.at("errorAttributes").at("date"), boost::json::value(now));
}

TEST_F(RestClientTest, ATooLargeErrorBodyIsCut) {
    // 1 << 20 is 1,048,576 bytes, sixteen times the 65536 named in the closing note.
    platform.on("GET", "/v1/items/big", support::Reply::text(std::string(1 << 20, 'x'), 400));
    auto failure = failureOf([&] { client().call(getItem, RestArgs().path("id", "big")); });
    const std::string message = rootMessage(failure);
    // The extra 100 bytes leave room for the note added after the cut.
    EXPECT_LT(message.size(), CliErrorDecoder::MAX_ERROR_BODY + 100);
    EXPECT_TRUE(message.ends_with("(cut after 65536 bytes)"));
}

TEST_F(RestClientTest, BadSuccessAnswers) {
    platform.on("GET", "/v1/items/none", support::Reply{204, ""});
    platform.on("GET", "/v1/items/html", support::Reply::text("<html/>", 200, "text/html"));
    platform.on("GET", "/v1/items/wrong", support::Reply::json(R"({"id":7})"));
    auto rest = client();
    // A 204 without a body is a success with no item, so the result is empty and nothing is
    // thrown.
    EXPECT_FALSE(rest.call(getItem, RestArgs().path("id", "none")));
    // Both answers have status 200 and fail only on reading: one is not JSON, the other has a
    // number where id needs a text.
    for (const std::string id : {"html", "wrong"}) {
        auto failure = failureOf([&] { rest.call(getItem, RestArgs().path("id", id)); });
        try {
            std::rethrow_exception(failure);
        } catch (const RestDecodeException& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with(" reading GET " + platform.url() + "/v1/items/" + id));
        }
        EXPECT_EQ(platform.count("GET", "/v1/items/" + id), 1u);  // not repeated
    }
}

TEST_F(RestClientTest, RedirectRules) {
    // A second server at its own address counts as another origin, which the last hop needs.
    support::FakePlatform other;
    other.on("POST", "/elsewhere", support::Reply::json(R"({"id":"far"})"));
    // The chain runs from /v1/items to /v1/moved and on to the other server. The first Location is
    // only a path and is resolved against the current server, the second is a full URL. Status 307
    // keeps method and body, so each hop must receive the POST with the same JSON.
    platform.on("POST", "/v1/items", support::Reply{307, "", std::nullopt, {{"Location", "/v1/moved"}}});
    platform.on("POST", "/v1/moved", support::Reply{307, "", std::nullopt, {{"Location", other.url() + "/elsewhere"}}});
    // A redirect status without a Location header leaves nowhere to go and has to end in an error.
    platform.on("GET", "/v1/items/nowhere", support::Reply{302, ""});
    auto rest = client();
    auto item = rest.call(createItem, RestArgs().json(Item{"n", 1}));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, "far");
    // Position 0 holds the original POST, position 1 the one sent after the first redirect.
    const auto moved = platform.requests().at(1);
    EXPECT_EQ(moved.path, "/v1/moved");
    EXPECT_EQ(moved.body, itemJson);
    EXPECT_EQ(moved.header("Authorization"), "Bearer the-token");  // same origin: every header
    const auto otherOrigin = other.requests().at(0);
    EXPECT_EQ(otherOrigin.body, itemJson);
    EXPECT_FALSE(otherOrigin.header("Authorization"));  // another origin: no credentials
    auto failure = failureOf([&] { rest.call(getItem, RestArgs().path("id", "nowhere")); });
    EXPECT_EQ(rootMessage(failure), "No Location header found during redirect handling for the following request: " +
                                        kSep + " GET " + platform.url() + "/v1/items/nowhere");
}

TEST_F(RestClientTest, RequestLogAtEveryLevelMasksCredentials) {
    // Item has no member for "secret", so the value can only turn up in the logged answer, where
    // it must be masked.
    platform.on("POST", "/v1/items", support::Reply::json(R"({"id":"k","secret":"answer-secret-1"})"));
    for (LogLevel level : {LogLevel::OFF, LogLevel::HEADERS, LogLevel::BODY, LogLevel::STARTUP}) {
        SCOPED_TRACE(static_cast<int>(level));
        logLines.clear();
        // The level is fixed when a client is built, so each round needs a new one.
        client(level).call(createItem, RestArgs().json(Item{"n", 1}));
        const std::string all = log();
        // These two checks stand before the early continue, so they hold for each level in the
        // list, including OFF.
        EXPECT_EQ(all.find("the-token"), std::string::npos);
        EXPECT_EQ(all.find("answer-secret-1"), std::string::npos);
        if (level == LogLevel::OFF) {
            EXPECT_TRUE(logLines.empty());
            continue;
        }
        // A result of 0 from find means that the line starts with this text. The part up to the
        // next bracket is not compared.
        EXPECT_EQ(logLines.front().find("[DEBUG] ["), 0u);
        EXPECT_NE(logLines.front().find("] [ItemsApi#createItem] ---> POST " + platform.url() + "/v1/items HTTP/1.1"),
                  std::string::npos);
        EXPECT_NE(all.find("Authorization: Bearer ****"), std::string::npos);
        // The size is expected at HEADERS too, although the body itself is not shown there.
        EXPECT_NE(all.find("---> END HTTP (" + std::to_string(itemJson.size()) + "-byte body)"), std::string::npos);
        EXPECT_NE(all.find("<--- HTTP/1.1 200 ("), std::string::npos);
        // HEADERS must show neither body, BODY and STARTUP both. The comparisons below therefore
        // check presence and absence with the same line.
        const bool bodies = level != LogLevel::HEADERS;
        EXPECT_EQ(all.find(itemJson) != std::string::npos, bodies);
        EXPECT_EQ(all.find(R"("secret":"****")") != std::string::npos, bodies);
    }
}

TEST_F(RestClientTest, FilesAreStreamedBothWays) {
    qev::test::TempDir dir;
    // A long run of one letter, so that a short search for "zzzz" finds a logged piece of it
    // wherever it was cut.
    const std::string content(300'000, 'z');
    const auto upload = dir.write("in.bin", content);
    platform.on("PUT", "/v1/files/in.bin", support::Reply{204, ""});
    platform.on("GET", "/v1/files/out.bin", support::Reply::text(content, 200, "application/octet-stream"));
    platform.on("GET", "/v1/files/missing", support::Reply::json(R"({"title":"no"})", 404));
    // Logs at the level that prints JSON bodies, otherwise the check that file contents stay out
    // of the log would prove nothing.
    auto rest = client(LogLevel::BODY);
    rest.call(putFile, RestArgs().path("name", "in.bin").file(upload));
    EXPECT_EQ(platform.requests().at(0).body, content);
    const auto target = dir.path() / "out.bin";
    const InputStreamHolder holder = rest.download(getFile, RestArgs().path("name", "out.bin"), target);
    EXPECT_EQ(holder.size, content.size());
    EXPECT_EQ(holder.headers.get("Content-Type"), "application/octet-stream");
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    EXPECT_EQ(log().find("zzzz"), std::string::npos);  // neither body is logged
    // An error answer has to surface as a service exception, and the partial file next to the
    // target must not remain.
    EXPECT_THROW(rest.download(getFile, RestArgs().path("name", "missing"), dir.path() / "m"), CliServiceException);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "m.part"));

    const auto absent = (dir.path() / "absent.bin").string();
    // The outer exception names the file that cannot be read, and the one nested inside gives the
    // reason, which rootMessage digs out.
    auto failure = failureOf([&] { rest.call(putFile, RestArgs().path("name", "a").file(absent)); });
    try {
        std::rethrow_exception(failure);
    } catch (const FileReadException& e) {
        EXPECT_EQ(std::string(e.what()), "Can't read file " + absent);
    }
    EXPECT_EQ(rootMessage(failure), "File '" + absent + "' does not exist");
}

TEST_F(RestClientTest, FormBodiesAndContentTypes) {
    const Operation<void> postForm{{"ItemsApi", "postForm", {"Map"}, "POST", "/form", {}}};
    qev::test::TempDir dir;
    platform.on("POST", "/v1/form", support::Reply{204, ""});
    auto rest = client();
    // The third value of an entry is the file; nullopt makes it a plain field. Form encoding turns
    // the space into a plus sign and the ampersand into %26, so neither is mistaken for a
    // separator.
    rest.call(postForm, RestArgs().form({{"a b", "c&d", std::nullopt}}));
    EXPECT_EQ(platform.requests().at(0).body, "a+b=c%26d");
    // Multipart bodies are streamed: read what the encoder gives the HTTP client (the fake server takes such
    // bodies apart into files).
    base::http::Request request;
    // Given without a boundary; the encoder must put the full value with its boundary in this
    // place, as the code below reads it from there.
    request.headers.add("Content-Type", "multipart/form-data");
    FormEncoder(std::make_shared<JsonEncoder>())
        .encode(FormBody{{{"package", "", dir.write("p.jar", "JAR")}, {"name", "v", std::nullopt}}}, request);
    std::string body;
    // With at most 7 bytes per call, the part headers, the file and the boundaries are spread over
    // many calls, so the source has to keep its place between them. A return of 0 ends the body.
    char buffer[7];
    while (std::size_t n = request.bodySource(buffer, sizeof buffer)) body.append(buffer, n);
    // The announced length must equal the bytes really delivered, although the body is never held
    // in memory as a whole by this test's caller until here.
    EXPECT_EQ(static_cast<std::int64_t>(body.size()), request.bodyLength);
    const std::string contentType = *request.headers.get("Content-Type");
    // The 9 skips the text "boundary=". Taking the boundary from the header keeps the test
    // independent of how it is chosen.
    const std::string boundary = contentType.substr(contentType.find("boundary=") + 9);
    EXPECT_EQ(body, "--" + boundary +
                        "\r\nContent-Disposition: form-data; name=\"package\"; filename=\"p.jar\"\r\nContent-Type: "
                        "application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\nJAR\r\n--" +
                        boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nv\r\n--" + boundary +
                        "--\r\n");
    // There is no type for jar, and the part above was sent as application/octet-stream. The
    // letter case of the extension does not matter, as a.JSON shows.
    EXPECT_EQ(CustomFileNameMap::getContentTypeFor("P.JAR"), std::nullopt);
    EXPECT_EQ(CustomFileNameMap::getContentTypeFor("a.JSON"), "application/json");
}

TEST_F(RestClientTest, RetryAfterReading) {
    const auto now = clock->wallNow();
    // A plain number counts seconds from the given time, whereas a date stands for itself,
    // whatever now is.
    EXPECT_EQ(RetryAfterDecoder::apply("2", now), now + std::chrono::seconds(2));
    EXPECT_EQ(RetryAfterDecoder::apply("Sun, 06 Nov 1994 08:49:37 GMT", now),
              base::json::parseDateTime("1994-11-06T08:49:37Z"));
    // Outside the clock's range: the nearest time it holds, no overflow.
    const auto distant = RetryAfterDecoder::apply("Sun, 06 Nov 3988 08:49:37 GMT", now);
    ASSERT_TRUE(distant.has_value());
    // The hours make 200 years of 365 days. A date that wrapped around could land in the past, so
    // the result has to lie far ahead. The margin must itself fit the clock: one counting
    // nanoseconds in 64 bits reaches about 292 years from 1970.
    EXPECT_GT(*distant, now + std::chrono::hours(24 * 365 * 200));
    const auto past = RetryAfterDecoder::apply("Sun, 06 Nov 1498 08:49:37 GMT", now);
    ASSERT_TRUE(past.has_value());
    EXPECT_LT(*past, now);
    // Nothing is trimmed or corrected: a leading space, a sign or a fraction makes the number
    // unreadable. A date needs the right weekday (6 November 1994 was a Sunday), a day that exists
    // and the zone written as GMT.
    for (const std::string bad : {"", " 2", "-1", "2.5", "Mon, 06 Nov 1994 08:49:37 GMT",
                                  "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC", "soon"}) {
        EXPECT_EQ(RetryAfterDecoder::apply(bad, now), std::nullopt) << bad;
    }
}

}  // namespace
