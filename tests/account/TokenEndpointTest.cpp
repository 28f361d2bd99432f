/*
 * Exercises the OAuth token client against a fake account service and checks what goes out
 * (signature, form fields, headers) as well as what comes back (tokens, decoded error bodies,
 * exception types). Tests that send requests build their own Fixture, derive an endpoint from it
 * and call it, then read the recorded requests or the counters of token and timestamp calls from
 * the fake. Those counters are how a retry becomes visible, since the caller sees just the final
 * answer or failure. Expected exceptions are fetched by type with failureOf and then examined for
 * status, error code and text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "AccountTestUtil.h"
#include "account/auth/OAuth1ClientCredentialsProvider.h"
#include "account/oauth2/OstrelAccount.h"
#include "support/FakeAccountService.h"

namespace token_endpoint_test {

using namespace ostrel::account;
using support::Reply;

namespace {

constexpr const char* kId = "key-id";
// The blanks matter: OAuth 1 percent-encodes the secret before it goes into the signing key, so a
// client that left it raw would fail the signature check of the service.
constexpr const char* kSecret = "s3cret with blank";

// Service, clock and connection for one test. Each endpoint made here gets the same clock object,
// so a skew correction done during a request can be read back from it, and it still holds for
// later requests of the fixture.
struct Fixture {
    support::FakeAccountService service{kId, kSecret};
    std::shared_ptr<SettableSystemClock> clock = std::make_shared<SettableSystemClock>();
    std::shared_ptr<base::http::Connection> http =
        std::make_shared<base::http::HttpConnection>(Client::defaultClientSettings());

    // Without arguments the endpoint matches the service: its token URL and its secret. A test
    // passes a different URL to reach another handler or a file, or a different secret to provoke
    // a refusal.
    std::shared_ptr<TokenEndpoint> endpoint(std::optional<std::string> scope = std::nullopt,
                                            std::optional<std::string> url = std::nullopt,
                                            std::string secret = kSecret) {
        OAuth1ClientCredentialsProvider credentials(clock, url ? *url : service.tokenUrl(), kId, secret, scope);
        return OstrelAccount::getTokenEndpoint(http, credentials);
    }
    std::shared_ptr<const AccessTokenResponse> request(TokenEndpoint& e) {
        ClientCredentialsGrantRequest r;
        return e.requestToken(r);
    }
};

// Runs f and hands back a copy of the E it throws, so that a test can look at it after the handler
// has ended. Another exception type passes through and fails the test in the framework. A subclass
// of E is caught too, but comes back sliced to E.
template <class E>
E failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    }
    ADD_FAILURE() << "no failure of the expected kind";
    // There is no E to return when f succeeds, so the test is ended by an exception once the
    // failure is recorded.
    throw std::logic_error("unreachable");
}

TEST(TokenEndpointTest, SignedClientCredentialsRequest) {
    Fixture f;
    auto e = f.endpoint();
    ClientCredentialsGrantRequest r;
    r.setCorrelationId("corr-1");
    auto token = e->requestToken(r);
    EXPECT_EQ(token->getAccessToken(), "token-1");
    EXPECT_EQ(token->getExpiresIn(), 3600);
    EXPECT_EQ(token->getTokenType(), "bearer");
    EXPECT_EQ(token->getCorrelationId(), "corr-1");
    // The start time is wall clock time in milliseconds; the 5000 allows for the time that passes
    // between the answer and this check.
    EXPECT_NEAR(static_cast<double>(*token->getStartTimeMilliseconds()),
                static_cast<double>(toMillis(std::chrono::system_clock::now())), 5000);
    // Taken before the request with the wrong secret is sent. at(0) throws when nothing was
    // recorded, which fails the test instead of reading past the end.
    auto seen = f.service.platform().requests().at(0);
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.body, "grant_type=client_credentials");
    EXPECT_EQ(seen.header("X-Correlation-ID"), "corr-1");

    // A wrong secret is refused by the service's own check of the signature.
    auto refused =
        failureOf<AccessTokenException>([&] { f.request(*f.endpoint(std::nullopt, std::nullopt, "wrong")); });
    EXPECT_EQ(refused.getStatusCode(), 401);
    EXPECT_EQ(f.service.lastRefusal(), "signature mismatch");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(std::string(refused.what()).rfind("HTTP status code 401, body ErrorResponse [error=null", 0), 0u);
}

// A scope set on the request wins over the one of the endpoint, which fills in only when the
// request has none. The two calls must keep their order, because the recorded requests are told
// apart by index.
TEST(TokenEndpointTest, ScopeAndLifetimeParameters) {
    Fixture f;
    auto scoped = f.endpoint("zri:realm");
    ClientCredentialsGrantRequest own;
    own.setScope("own");
    own.setExpiresIn(120);
    scoped->requestToken(own);
    f.request(*scoped);
    auto requests = f.service.platform().requests();
    // The fields are compared as a multimap, so the order in which the client writes them into the
    // body does not matter, while a missing, extra or repeated field does.
    EXPECT_EQ(requests.at(0).formFields(),
              (std::multimap<std::string, std::string>{
                  {"expires_in", "120"}, {"grant_type", "client_credentials"}, {"scope", "own"}}));
    EXPECT_EQ(requests.at(1).formFields(),
              (std::multimap<std::string, std::string>{{"grant_type", "client_credentials"}, {"scope", "zri:realm"}}));
    IdentityTokenRequest identity;
    EXPECT_EQ(identity.toFormParams(), (FormParams{{"grant_type", {"identity"}}}));
    EXPECT_FALSE(requests.at(1).header("X-Correlation-ID"));
}

TEST(TokenEndpointTest, ClockSkewIsCorrectedExactlyOnce) {
    Fixture f;
    f.service.setServerOffsetMillis(3600 * 1000);  // the service is an hour ahead
    auto e = f.endpoint();
    EXPECT_EQ(f.request(*e)->getAccessToken(), "token-1");
    EXPECT_EQ(f.service.timestampRequests(), 1u);
    // The refused request and its repetition after the correction: two token requests for one
    // call, with a single timestamp request between them.
    EXPECT_EQ(f.service.tokenRequests(), 2u);
    // The offset of 3600 * 1000 ms is 3,600,000 ms, and the clock has to be behind by that much,
    // give or take a minute.
    EXPECT_NEAR(static_cast<double>(f.clock->getBehindMillis()), 3600e3, 60e3);
    // The correction stays: the next request is accepted at once.
    f.request(*e);
    EXPECT_EQ(f.service.timestampRequests(), 1u);
    EXPECT_EQ(f.service.tokenRequests(), 3u);
}

TEST(TokenEndpointTest, ClockSkewThatPersistsIsRaisedAfterOneCorrection) {
    Fixture f;
    // Every token request now gets the answer that stands for clock skew, so the repetition fails
    // like the first try. Two token requests and one timestamp request show that the client gives
    // up there instead of looping.
    f.service.setOverride([](const support::RecordedRequest&) {
        return std::optional<Reply>(Reply::json("{\"errorCode\":401204}", 401));
    });
    auto e = f.endpoint();
    auto failure = failureOf<AccessTokenException>([&] { f.request(*e); });
    EXPECT_EQ(failure.getErrorResponse()->errorCode, 401204);
    EXPECT_EQ(f.service.timestampRequests(), 1u);
    EXPECT_EQ(f.service.tokenRequests(), 2u);
}

TEST(TokenEndpointTest, FailuresThatAreNotClockSkewAreRaisedAtOnce) {
    struct Case {
        Reply reply;
        int status;
    } cases[] = {
        {Reply::json("{\"errorCode\":401300}", 401), 401},
        {Reply::json("{}", 401), 401},
        {Reply::json("{\"errorCode\":401204}", 403), 403},
        {Reply::text("<html>moved</html>", 302, "text/html"), 302},
    };
    for (const auto& c : cases) {
        // A new fixture for each case starts the counters at zero, so the counts below belong to
        // one request.
        Fixture f;
        f.service.setOverride([&](const support::RecordedRequest&) { return std::optional<Reply>(c.reply); });
        auto failure = failureOf<AccessTokenException>([&] { f.request(*f.endpoint()); });
        EXPECT_EQ(failure.getStatusCode(), c.status);
        EXPECT_EQ(f.service.timestampRequests(), 0u) << c.reply.body;
        EXPECT_EQ(f.service.tokenRequests(), 1u);
    }
    // No correction either when the URL does not end with "/oauth2/token".
    Fixture f;
    // Status and error code alone would ask for a correction here; the trailing slash of the URL
    // is what prevents it.
    f.service.setServerOffsetMillis(3600 * 1000);
    f.service.platform().on("POST", "/oauth2/token/", [&](const support::RecordedRequest&) {
        return Reply::json("{\"errorCode\":401204}", 401);
    });
    EXPECT_THROW(f.request(*f.endpoint(std::nullopt, f.service.tokenUrl() + "/")), AccessTokenException);
    EXPECT_EQ(f.service.timestampRequests(), 0u);
}

TEST(TokenEndpointTest, TroubleGettingTheTimestampLogsAndRaisesTheFirstFailure) {
    Fixture f;
    f.service.setServerOffsetMillis(3600 * 1000);
    // The refusal for skew leads to a timestamp request, and that one fails with 503. The caller
    // still gets the first failure with code 401204, the 503 shows up only in the log, and without
    // a timestamp the token request is not repeated.
    f.service.platform().on("GET", "/timestamp", Reply::text("down", 503, "text/plain"));
    // Has to exist before the request, as the message is written while the request runs.
    accounttest::LogCapture log;
    auto failure = failureOf<AccessTokenException>([&] { f.request(*f.endpoint()); });
    EXPECT_EQ(failure.getErrorResponse()->errorCode, 401204);
    EXPECT_EQ(log.count("correcting clock skew, trouble getting timestamp: ostrel::account::AccessTokenException: "
                        "HTTP status code 503"),
              1u)
        << log.all();
    EXPECT_EQ(f.service.tokenRequests(), 1u);
}

TEST(TokenEndpointTest, ErrorBodies) {
    Fixture f;
    std::string html(5000, 'x');
    // Three bytes replace three bytes, so the body stays 5000 bytes long. The message is cut after
    // 1024 characters: the first takes two bytes and the other 1023 one each, which gives the 1025
    // bytes expected below.
    html.replace(0, 3, "\xC3\xA9y");  // a two-byte character counts as one
    f.service.setOverride(
        [&](const support::RecordedRequest&) { return std::optional<Reply>(Reply::text(html, 401, "text/html")); });
    auto failure = failureOf<AccessTokenException>([&] { f.request(*f.endpoint()); });
    EXPECT_EQ(failure.getErrorResponse()->httpStatus, 401);
    EXPECT_EQ(failure.getErrorResponse()->message->size(), 1025u);  // 1024 characters, one of two bytes
    EXPECT_FALSE(failure.getErrorResponse()->errorCode);

    f.service.setOverride([&](const support::RecordedRequest&) {
        return std::optional<Reply>(Reply::json("{\"error\":\"invalid\",\"errorCode\":401300}", 401));
    });
    // The media type is recognised in any letter case and with a charset parameter after it;
    // otherwise the body would become the message and error would stay empty.
    f.service.platform().on("POST", "/json-charset", [](const support::RecordedRequest&) {
        return Reply::text("{\"error\":\"e\"}", 401, "Application/JSON; charset=utf-8");
    });
    auto json = failureOf<AccessTokenException>(
        [&] { f.request(*f.endpoint(std::nullopt, f.service.platform().url() + "/json-charset")); });
    EXPECT_EQ(json.getErrorResponse()->error, "e");

    // A body that is taken as JSON but is not JSON does not decode.
    f.service.platform().on("POST", "/not-json", Reply::json("<html/>", 401));
    // The undecodable body changes the type of the failure: the caller gets a parsing exception
    // here, not the AccessTokenException that status 401 gives elsewhere.
    auto parsing = failureOf<ResponseParsingException>(
        [&] { f.request(*f.endpoint(std::nullopt, f.service.platform().url() + "/not-json")); });
    EXPECT_NE(std::string(parsing.what()).find("trouble deserializing json: "), std::string::npos) << parsing.what();
}

// Takes a list of pairs and adds them one by one, so a header name can occur twice and the order
// is kept.
base::http::Response withHeaders(const std::vector<std::pair<std::string, std::string>>& headers) {
    base::http::Response response;
    response.status = 200;
    for (const auto& [name, value] : headers) response.headers.add(name, value);
    return response;
}

// An answer without a Content-Type counts as JSON, while one with an empty value does not. With
// several values it is enough that one of them is JSON, even if it is not the first.
TEST(TokenEndpointTest, WhichAnswersAreJson) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        bool json;
    } cases[] = {
        {{}, true},
        {{{"Content-Type", " Application/JSON; charset=UTF-8 "}}, true},
        {{{"Content-Type", "text/html"}, {"Content-Type", "application/json"}}, true},
        {{{"Content-Type", "text/html"}}, false},
        {{{"Content-Type", ""}}, false},
        {{{"content-type", "text/html"}}, false},  // header names ignore letter case
    };
    for (const auto& c : cases) EXPECT_EQ(Client::isResponseTypeJson(withHeaders(c.headers)), c.json);
    EXPECT_FALSE(Client::getCorrelationId(withHeaders({})));
    EXPECT_EQ(Client::getCorrelationId(withHeaders({{"X-Correlation-ID", "a"}, {"x-correlation-id", "b"}})), "a");
    EXPECT_EQ(Client::convertStreamToString(std::nullopt), "");
}

TEST(TokenEndpointTest, AnswersThatDoNotDecode) {
    Fixture f;
    // A success status is not enough: an empty 204 has nothing to decode, and "soon" is no number
    // for expires_in. Both are parsing failures, not tokens with missing fields.
    f.service.platform().on("POST", "/empty", Reply{204, "", std::nullopt});
    f.service.platform().on("POST", "/bad", Reply::json("{\"expires_in\":\"soon\"}"));
    for (std::string path : {"/empty", "/bad"}) {
        EXPECT_THROW(f.request(*f.endpoint(std::nullopt, f.service.platform().url() + path)), ResponseParsingException)
            << path;
    }
}

TEST(TokenEndpointTest, NoAnswerIsARequestExecutionFailure) {
    Fixture f;
    int port;
    {
        // The inner block ends the life of the platform before the request is made, so the port is
        // one that was just given up and a connection to it is refused.
        support::FakePlatform gone;
        port = gone.port();
    }
    try {
        f.request(*f.endpoint(std::nullopt, "http://127.0.0.1:" + std::to_string(port) + "/oauth2/token"));
        ADD_FAILURE();
    } catch (const RequestExecutionException& failure) {
        // The text begins with the type name of the underlying error, and the error itself is also
        // kept as the cause, which the next line looks up.
        EXPECT_EQ(std::string(failure.what()).rfind("base::http::ConnectError: ", 0), 0u) << failure.what();
        EXPECT_NE(accounttest::causeOf(failure).find("ConnectError"), std::string::npos);
    }
}

TEST(TokenEndpointTest, TheFirstOfTwoCorrelationIdsIsKept) {
    Fixture f;
    f.service.setOverride([](const support::RecordedRequest&) {
        Reply r = Reply::json("{\"access_token\":\"t\",\"expires_in\":60}");
        r.headers = {{"X-Correlation-ID", "one"}, {"X-Correlation-ID", "two"}};
        return std::optional<Reply>(r);
    });
    EXPECT_EQ(f.request(*f.endpoint())->getCorrelationId(), "one");
}

TEST(TokenEndpointTest, TokenFromAFile) {
    accounttest::TempFolder dir;
    auto file = dir.path / "access-token";
    std::ofstream(file) << "{\"access_token\":\"from-file\",\"expires_in\":100}";
    Fixture f;
    auto e = f.endpoint(std::nullopt, "file://" + file.string());
    EXPECT_EQ(f.request(*e)->getAccessToken(), "from-file");
    EXPECT_EQ(f.request(*e)->getExpiresIn(), 100);
    // The fake saw no request at all, so both tokens came from the file.
    EXPECT_EQ(f.service.platform().requests().size(), 0u);
    EXPECT_THROW(f.request(*f.endpoint(std::nullopt, "file://" + (dir.path / "missing").string())),
                 RequestExecutionException);
    // A named pipe is refused unread (reading it would block), and a file beyond the bound of settings files too.
#ifndef _WIN32  // Windows has no named pipes in its file system
    const auto fifo = dir.path / "fifo-token";
    // Must stop the test on failure: without the pipe the path would simply be missing, which
    // raises the same exception type, and the next check would pass without testing a pipe.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(f.request(*f.endpoint(std::nullopt, "file://" + fifo.string())), RequestExecutionException);
#endif
    const auto huge = dir.path / "huge-token";
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30);  // sparse: no disk space used
    try {
        f.request(*f.endpoint(std::nullopt, "file://" + huge.string()));
        ADD_FAILURE();
    } catch (const RequestExecutionException& e) {
        // The text is checked as well as the type, because a missing or unreadable file raises the
        // same type. The file has 2 * 2^30 = 2,147,483,648 bytes, far beyond the bound.
        EXPECT_NE(std::string(e.what()).find("larger than 4 MiB"), std::string::npos) << e.what();
    }
    // Another letter case is an HTTP URL, which the client cannot use.
    EXPECT_THROW(f.request(*f.endpoint(std::nullopt, "FILE://" + file.string())), std::exception);
}

// Absent fields are printed as null and not left out, so the text lists the same fields for each
// response.
TEST(TokenEndpointTest, ErrorResponseTextForm) {
    ErrorResponse r("invalid_client", std::nullopt, std::nullopt, 401, std::nullopt, std::nullopt);
    EXPECT_EQ(
        r.toString(),
        "ErrorResponse [error=invalid_client, errorDescription=null, httpStatus=401, errorId=null, errorCode=null, "
        "message=null, title=null, status=null, code=null, cause=null, action=null, correlationId=null]");
    EXPECT_EQ(std::string(AccessTokenException(500, std::nullopt).what()), "HTTP status code 500, body null");
}

}  // namespace

}  // namespace token_endpoint_test
