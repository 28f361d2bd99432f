/*
 * Checks what BaseServlet adds around the routes of a handler: turning exceptions into statuses
 * and JSON bodies, cross-origin headers, and the check of the Host header. FailingServlet offers
 * one route per kind of failure, plus two that succeed, and the fixture mounts it at the root and
 * again under /oauth on a real server. Tests then send requests over the loopback address and
 * compare the answers with tables. The last test needs no server and calls the URL helpers
 * directly.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "ServerTestSupport.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/Mount.h"
#include "platform/data/local/common/db/engine/ProfileConfig.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/common/server/utils/Jobs.h"
#include "platform/data/local/dataservice/db/model/Index.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

namespace {

using namespace ostrel::platform::data::local;
using base::httpserver::Exchange;
using dataservice::server::BaseServlet;

// Each route raises one failure kind.
class FailingServlet : public BaseServlet {
public:
    using BaseServlet::BaseServlet;

protected:
    void servletRoutes(base::httpserver::Routes& routes) override {
        // The outer lambda may refer to routes because it is used only inside this call. The
        // handler it registers runs much later and therefore holds its own copy of failure.
        const auto raise = [&routes](const std::string& path, std::function<void()> failure) {
            routes.get(path, [failure](Exchange&) { failure(); });
        };
        raise("/unique",
              [] { throw common::db::engine::UniqueKeyViolationException("UNIQUE constraint failed", 1555); });
        raise("/blob", [] { throw common::server::BlobConflictException(42); });
        raise("/catalog", [] { throw common::db::MountAlreadyExists("cat"); });
        raise("/unimplemented", [] { throw common::server::NotImplementedException("Not supported"); });
        raise("/missing", [] { throw common::NoSuchElementException("Layer x does not exist."); });
        raise("/missing-silent", [] { throw common::NoSuchElementException(""); });
        // invalid_argument derives from logic_error, yet this route must give 400 and /logic 500,
        // so the more specific type has to be recognised first.
        raise("/argument", [] { throw std::invalid_argument("bad value"); });
        raise("/precondition", [] { common::server::require(false, "x must be positive"); });
        raise("/malformed", [] { throw common::server::MalformedNumberException("For input string: \"1x\""); });
        raise("/too-large",
              [] { throw base::httpserver::RequestBodyTooLargeException("The request body is too large"); });
        // The failure carries a finished answer to pass on. Its Transfer-Encoding and its
        // Content-Length of 9999 do not fit the 21-byte body, so the exact body expected in
        // FailureMapping shows that these two are not copied as they stand.
        raise("/forwarded", [] {
            common::server::ActionResult action{
                403,
                "{\"title\":\"Forbidden\"}",
                {{"X-Cloud", "yes"}, {"Transfer-Encoding", "chunked"}, {"Content-Length", "9999"}}};
            throw common::server::DispatchedActionException(action);
        });
        raise("/database", [] {
            // throw_with_nested attaches the exception being handled as the cause, so it has to be
            // called inside a catch block.
            try {
                throw std::runtime_error("disk I/O error");
            } catch (...) {
                std::throw_with_nested(common::db::engine::DatabaseException("database failed", 10));
            }
        });
        // As a connection that could not be opened fails, and as an action that such a failure ended.
        const auto filesRanOut = [] {
            try {
                throw std::runtime_error("unable to open database file");
            } catch (...) {
                std::throw_with_nested(
                    common::db::engine::TooManyOpenFilesException("No file descriptor is left to open cat.db"));
            }
        };
        raise("/files", filesRanOut);
        // The lack of file descriptors now sits below a plain runtime_error. The 503 expected for
        // this route is reached only if the nested causes are searched and not just the outermost
        // exception.
        raise("/files-nested", [filesRanOut] {
            try {
                filesRanOut();
            } catch (...) {
                std::throw_with_nested(std::runtime_error("Reading the blob failed"));
            }
        });
        raise("/logic", [] { throw std::logic_error("assertion failed: never"); });
        raise("/unsupported", [] {
            throw dataservice::db::model::UnsupportedOperationException("Operator [=INCIRCLE=] is not supported");
        });
        raise("/assertion", [] { throw dataservice::db::model::AssertionFailure("Bounding box too large"); });
        // An int is no std::exception and has no message, so only a catch-all can answer it, with
        // a fixed text.
        raise("/unknown", [] { throw 7; });
        // The failure comes from Jobs itself, which is asked for an id it was never given.
        raise("/job", [] {
            common::server::utils::Jobs<int> jobs;
            jobs.get("no-such-job");
        });
        routes.get("/ok",
                   [](Exchange& exchange) { exchange.response().set_content("{\"ok\":true}", "application/json"); });
        routes.get("/text", [](Exchange& exchange) { exchange.response().set_content("plain", "text/plain"); });
    }
};

class BaseServletTest : public ::testing::Test {
protected:
    // The mounter is a static hook that the server uses while starting, so it must be set before
    // start() and is cleared afterwards to keep it from affecting servers of other tests. The port
    // is read last because it is known only once the server runs.
    void SetUp() override {
        servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
            context.mount("/", std::make_shared<FailingServlet>(context.hostPolicy()));
            // The same routes under a second prefix, so that CrossOriginHeaders can compare equal
            // answers that differ only in their path.
            context.mount("/oauth", std::make_shared<FailingServlet>(context.hostPolicy()));
        };
        server_.start(false);
        servertest::TestBootstrap::mounter() = nullptr;
        port_ = server_.port();
    }
    // Each request uses a new client, so no connection or header carries over from the one before.
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path, headers);
    }
    // An origin consists of scheme, host and port, so the actual port of this server has to be
    // part of it.
    std::string origin(const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(port_);
    }

    servertest::TestServer server_;
    // Valid only after SetUp() has started the server.
    int port_ = 0;
};

TEST_F(BaseServletTest, FailureMapping) {
    struct Row {
        std::string path;
        int status;
        std::string body;  // exact body, or with a leading "~" a part of it
    };
    const std::vector<Row> rows = {
        {"/unique", 409, R"({"error":"UNIQUE constraint failed"})"},
        {"/blob", 409, R"({"existingObject":{"contentLength":42}})"},
        {"/catalog", 409, R"({"error":"Catalog cat already exists"})"},
        {"/unimplemented", 501, R"({"error":"Not supported"})"},
        {"/missing", 404, R"({"error":"Layer x does not exist."})"},
        {"/missing-silent", 404, R"({"error":null})"},
        {"/job", 404, R"({"error":null})"},
        {"/argument", 400, R"({"error":"bad value"})"},
        {"/precondition", 400, R"({"error":"requirement failed: x must be positive"})"},
        {"/malformed", 400, R"({"error":"For input string: \"1x\""})"},
        {"/too-large", 413, R"({"error":"The request body is too large"})"},
        {"/forwarded", 403, R"({"title":"Forbidden"})"},
        {"/database", 500, "~database failed"},
        {"/files", 503, R"({"error":"The server has too many open files at the moment; try the request again later"})"},
        {"/files-nested", 503,
         R"({"error":"The server has too many open files at the moment; try the request again later"})"},
        {"/logic", 500, "~assertion failed: never"},
        {"/unknown", 500, R"({"error":"Internal failure"})"},
        {"/unsupported", 400, R"({"error":"Operator [=INCIRCLE=] is not supported"})"},
        {"/assertion", 400, R"({"error":"assertion failed: Bounding box too large"})"},
        {"/ok", 200, R"({"ok":true})"},
    };
    // Must exist before the requests are sent, because the log lines they cause are examined after
    // the loop.
    servertest::LogLines lines(spdlog::level::err);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const auto answer = get(row.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status);
        // For example "~database failed" passes if the body contains "database failed" anywhere,
        // while a row without the mark has to match in full.
        if (row.body.starts_with("~")) {
            EXPECT_NE(answer->body.find(row.body.substr(1)), std::string::npos) << answer->body;
        } else {
            EXPECT_EQ(answer->body, row.body);
        }
        if (row.path != "/forwarded") {
            EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        }
    }
    // The cause goes to the log, never to the client, and no answer names a C++ type.
    EXPECT_EQ(get("/database")->body.find("DatabaseException"), std::string::npos) << get("/database")->body;
    // The table asked only for a part of this body; the full text shows that nothing is added to
    // the message.
    EXPECT_EQ(get("/logic")->body, R"({"error":"assertion failed: never"})");
    EXPECT_EQ(get("/database")->body.find("disk I/O error"), std::string::npos);
    // The counterpart of the check above: the nested cause is missing from the answer but must be
    // found in the log.
    EXPECT_NE(lines.text().find("disk I/O error"), std::string::npos) << lines.text();
    EXPECT_EQ(get("/forwarded")->get_header_value("X-Cloud"), "yes");
    // A content type set by the route itself is kept and not replaced by the JSON one.
    EXPECT_EQ(get("/text")->get_header_value("Content-Type"), "text/plain");
}

TEST_F(BaseServletTest, CrossOriginHeaders) {
    struct Case {
        std::string path;
        std::string origin;
        std::string allowed;  // expected Access-Control-Allow-Origin, empty for none
    };
    // The origin is echoed only when host and port are the server's own: port 1 on the same
    // address is already a different origin, and "null" is what browsers send for an origin they
    // do not disclose. Error answers get the header too, or a page could not read them. Paths
    // under /oauth never get it, and since %6F is an encoded "o", the path has to be decoded
    // before it is compared.
    const std::vector<Case> cases = {
        {"/ok", origin(), origin()},
        {"/ok", origin("localhost"), origin("localhost")},
        {"/ok", "http://evil.example", ""},
        {"/ok", "http://127.0.0.1:1", ""},
        {"/ok", "null", ""},
        {"/ok", "", ""},
        {"/missing", origin(), origin()},
        {"/oauth/ok", origin(), ""},
        {"/%6Fauth/ok", origin(), ""},
        {"/oauth", origin(), ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path + " " + test.origin);
        httplib::Headers headers;
        // A case without an origin sends no such header at all, as a client other than a browser
        // would.
        if (!test.origin.empty()) headers.emplace("Origin", test.origin);
        const auto answer = get(test.path, headers);
        ASSERT_TRUE(answer);
        // A missing header reads as an empty string, so this one comparison covers both the echoed
        // and the absent case.
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), test.allowed);
        EXPECT_NE(answer->get_header_value("Access-Control-Allow-Origin"), "*");
    }
}

TEST_F(BaseServletTest, PreflightAllowsOnlyTheHeadersOfTheRoutes) {
    httplib::Client client("127.0.0.1", port_);
    // Three headers are requested and two come back: the answer is the requested list cut down to
    // what is allowed, not an echo of it.
    const auto answer = client.Options(
        "/ok", {{"Origin", origin()}, {"Access-Control-Request-Headers", "Content-Type, Authorization, X-Evil"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "");
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Headers"), "Content-Type, Authorization");
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), origin());
    // Without this header a browser allows only GET, HEAD and POST across origins, so a PUT from
    // another origin stops at the preflight.
    EXPECT_FALSE(answer->has_header("Access-Control-Allow-Methods"));
    // An OPTIONS request without an Origin is no preflight and gets none of these headers.
    const auto plain = client.Options("/ok");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Access-Control-Allow-Headers"));
    EXPECT_FALSE(plain->has_header("Access-Control-Allow-Origin"));
}

TEST_F(BaseServletTest, HostHeaderMustNameTheService) {
    struct Case {
        std::string host;
        int status;
    };
    const std::vector<Case> cases = {
        {"127.0.0.1:" + std::to_string(port_), 200},
        {"localhost:" + std::to_string(port_), 200},
        {"LOCALHOST", 200},
        {"[::1]:" + std::to_string(port_), 200},
        {"evil.example:" + std::to_string(port_), 421},
        {"127.0.0.1.evil.example", 421},
        {"10.1.2.3", 421},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.host);
        // A Host header given here takes the place of the one the client would derive from its
        // address.
        const auto answer = get("/ok", {{"Host", test.host}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        if (test.status == 421) {
            // The body of the route contains "ok", so its absence shows that the route's answer
            // did not get out.
            EXPECT_EQ(answer->body.find("ok"), std::string::npos);
        }
    }
}

TEST(ServletScopeTest, BaseUrlAndZri) {
    EXPECT_EQ(dataservice::server::DataLocalZriDiscovery::zriFromId("my-catalog"), "zri:local:data:::my-catalog");
    httplib::Request request;
    httplib::Response response;
    // The local address and port serve as the fallback for a request without a Host header, which
    // is the first case below.
    request.local_addr = "127.0.0.1";
    request.local_port = 8080;
    // A Host header without a port stands for port 80, the HTTP default, and not for the local
    // 8080. In a bracketed IPv6 address the inner colons must not be taken for the start of a
    // port: [::1] gives port 80 and [::1]:9 gives port 9.
    const struct {
        std::string host;
        std::string url;
    } cases[] = {{"", "http://127.0.0.1:8080"},
                 {"127.0.0.1:8080", "http://127.0.0.1:8080"},
                 {"127.0.0.1", "http://127.0.0.1:80"},
                 {"[::1]", "http://[::1]:80"},
                 {"[::1]:9", "http://[::1]:9"}};
    for (const auto& test : cases) {
        // The request object is reused for all cases, so the Host header of the previous one has
        // to be removed first.
        request.headers.clear();
        if (!test.host.empty()) request.headers.emplace("Host", test.host);
        Exchange exchange(request, response, nullptr);
        EXPECT_EQ(dataservice::server::ServletScope::baseUrl(exchange), test.url) << test.host;
    }
}

}  // namespace
