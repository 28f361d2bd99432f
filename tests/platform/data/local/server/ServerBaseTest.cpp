/*
 * Runs real servers on loopback through their whole life: taking a port, mounting handlers through
 * the bootstrap, serving over sockets or inside the process, stopping and joining. The small test
 * server covers the common base, and the local data service adds its configuration, lock files,
 * worker pool and request log. Handlers come in through a mounter kept by the bootstrap class
 * rather than by a server, so a test sets it before start() and clears it afterwards. Tests that
 * depend on timing use promises and futures to hold a step open.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <future>
#include <map>
#include <string>

#include "ServerTestSupport.h"
#include "base/http/HttpClient.h"
#include "base/http/InProcess.h"
#include "base/sys/PosixSockets.h"
#include "platform/data/local/common/db/ResourceLocator.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::data::local;
using servertest::LogLines;
using servertest::TestServer;

// Holds a TCP port of 127.0.0.1 for the life of the object; port 0 when it could not be taken.
class HeldPort {
public:
    // Port 0 lets the system choose a free port. If bind or listen fails, the constructor returns
    // early and port() stays 0, which callers have to check when they need the port to be held by
    // this object.
    explicit HeldPort(int port = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 1) != 0) return;
        // The length goes in as the size of the buffer and comes back as the size used. Asking the
        // socket for its address is how a port chosen by the system becomes known.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // The socket is closed after a failed bind as well, since port 0 says nothing about whether it
    // was opened.
    ~HeldPort() { base::sys::closeSocket(fd_); }
    int port() const { return port_; }

private:
    base::sys::Socket fd_ = base::sys::NO_SOCKET;
    int port_ = 0;
};

TEST(ServerBaseTest, EphemeralPortAndUrl) {
    TestServer server;
    const auto url = server.start(false);
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(server.started, std::vector<std::string>{url});
    EXPECT_FALSE(servertest::TestBootstrap::received());  // built without settings
}

TEST(ServerBaseTest, SettingsReachTheBootstrapAsGiven) {
    TestServer server(std::nullopt, std::string("hello"));
    server.start(false);
    EXPECT_EQ(servertest::TestBootstrap::received(), std::optional<std::string>("hello"));
}

TEST(ServerBaseTest, TakenPortMovesToTheNextWithOneWarning) {
    HeldPort held;
    // Port 0 would mean that nothing is held, and the server would then be asked for any free port
    // instead of a taken one.
    ASSERT_GT(held.port(), 0);
    LogLines lines;
    TestServer server(held.port());
    server.start(false);
    // Only a higher port is required, not the very next. If 40000 is held here and another program
    // has 40001, the server ends further up, yet the warning that names 40000 still appears once.
    EXPECT_GT(server.port(), held.port());
    EXPECT_EQ(lines.count("Could not bind to port [" + std::to_string(held.port()) + "]. Trying [" +
                          std::to_string(held.port() + 1) + "]"),
              1u)
        << lines.text();
}

TEST(ServerBaseTest, PortSearchEnds) {
    struct Case {
        int port;
        std::size_t warnings;
    };
    HeldPort held(65535);  // taken by us, or already taken by someone else
    // From 65535 the one attempt fails with a warning, and the next number is past the last TCP
    // port, so the search ends. From 65536 there is nothing to try and hence no warning.
    for (const auto& test : {Case{65535, 1}, Case{65536, 0}}) {
        LogLines lines;
        TestServer server(test.port);
        try {
            server.start(false);
            ADD_FAILURE() << "started on " << test.port;
        } catch (const std::invalid_argument& failure) {
            EXPECT_STREQ(failure.what(), "requirement failed: Could not find a free TCP port.");
        }
        EXPECT_EQ(lines.count("Could not bind to port"), test.warnings) << test.port;
        // The start hook must not hear of a server that never got a port.
        EXPECT_TRUE(server.started.empty());
    }
}

TEST(ServerBaseTest, RewriteRulesApplyBeforeHandlers) {
    struct Echo : base::httpserver::RequestHandler {
        void addRoutes(base::httpserver::Routes& routes) override {
            routes.get("/a/b", [](base::httpserver::Exchange& e) { e.response().set_content("ab", "text/plain"); });
        }
    };
    // The mounter is shared through the class, so it is cleared once start() has used it.
    // Otherwise servers of later tests would mount this handler too.
    servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
        context.mount("/", std::make_shared<Echo>());
    };
    TestServer server(std::nullopt, std::nullopt, "127.0.0.1", {base::httpserver::RewriteRule::compactSlashes()});
    server.start(false);
    servertest::TestBootstrap::mounter() = nullptr;
    httplib::Client client("127.0.0.1", server.port());
    // The rule turns //a///b into /a/b. That is the only route mounted, so the 200 shows that the
    // rewriting came before the choice of the handler.
    const auto answer = client.Get("//a///b");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "ab");
    EXPECT_TRUE(answer->has_header("Date"));
    EXPECT_FALSE(answer->has_header("Server"));
}

TEST(ServerBaseTest, ItsOwnProcessReachesTheServerWithoutASocketUntilItStops) {
    struct Echo : base::httpserver::RequestHandler {
        void addRoutes(base::httpserver::Routes& routes) override {
            routes.get("/a/b", [](base::httpserver::Exchange& e) {
                // Answering with the Host header lets the test see which authority the request
                // carried when no socket was involved.
                e.response().set_content(e.header("Host"), "text/plain");
            });
        }
    };
    servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
        context.mount("/", std::make_shared<Echo>());
    };
    TestServer server(std::nullopt, std::nullopt, "127.0.0.1", {base::httpserver::RewriteRule::compactSlashes()});
    server.serveInProcess();  // not started: nothing to serve yet
    const auto url = server.start(false);
    servertest::TestBootstrap::mounter() = nullptr;
    server.serveInProcess();
    EXPECT_EQ(server.started, std::vector<std::string>{url}) << "serving in process starts nothing again";

    const base::http::HttpClient client;
    base::http::Request request;
    // The extra slashes check that the rewrite rules also apply to requests served in process.
    request.url = url + "//a///b";
    // Earlier requests may already have raised the counter, so only its change across this one
    // request counts.
    const auto connects = base::http::connectionStats().connectsMade;
    const auto answer = client.execute(request);
    EXPECT_EQ(base::http::connectionStats().connectsMade, connects);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "127.0.0.1:" + std::to_string(server.port()));  // the Host check saw the URL's authority
    // The server's port still serves other clients.
    httplib::Client other("127.0.0.1", server.port());
    const auto overSocket = other.Get("/a/b");
    ASSERT_TRUE(overSocket);
    EXPECT_EQ(overSocket->status, 200);

    server.stop();
    // Stopping has to remove the in-process entry as well. If it stayed, clients of this process
    // would still find a server that is gone for everyone else.
    EXPECT_EQ(base::http::inProcessServiceOf(url + "/a/b"), nullptr);
    EXPECT_THROW(client.execute(request), base::http::HttpError);  // refused, as a stopped server's port refuses
}

TEST(ServerBaseTest, BootstrapFailureFailsStart) {
    servertest::TestBootstrap::mounter() = [](common::server::WebAppContext&) { throw std::runtime_error("no mount"); };
    TestServer server;
    // The exception from the mounter leaves start() with its type unchanged, and the server is not
    // reported as started.
    EXPECT_THROW(server.start(false), std::runtime_error);
    EXPECT_TRUE(server.started.empty());
    servertest::TestBootstrap::mounter() = nullptr;
    server.start(false);  // a later start builds again
    EXPECT_EQ(server.started.size(), 1u);
}

TEST(LocalDataServiceTest, StartsWithItsRecord) {
    qev::test::TempDir home;
    dataservice::server::LocalDataServiceConfig config;
    config.localDirectory = home.path();
    // The two secrets are distinctive words, so a search of the log finds them wherever they might
    // be printed.
    config.credentials =
        dataservice::server::OstrelAccountCredentials{"https://token", "client", "key", "TOPSECRET", std::nullopt};
    config.proxy =
        dataservice::server::ProxyConfig{"proxy", 3128, dataservice::server::ProxyCredentials{"user", "PROXYPASS"}};
    // Capturing begins before the service is built and at debug level, so the search for secrets
    // covers the more talkative lines and those of the construction.
    LogLines lines(spdlog::level::debug);
    dataservice::server::LocalDataService service(config);
    const auto url = service.start(false);
    EXPECT_EQ(lines.count("Started LocalDataService 0.7.137 at " + url), 1u) << lines.text();
    httplib::Client client("127.0.0.1", service.port());
    const auto answer = client.Get("/nothing");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    service.stop();
    service.join();
    // Counted only after join(), so lines written while the service shuts down are searched too.
    EXPECT_EQ(lines.count("TOPSECRET"), 0u);
    EXPECT_EQ(lines.count("PROXYPASS"), 0u);
}

TEST(LocalDataServiceTest, ForwardingOnlyOnLoopbackUnlessAllowed) {
    qev::test::TempDir home;
    dataservice::server::LocalDataServiceConfig config;
    config.localDirectory = home.path();
    config.forwardRemoteRequests = true;
    config.host = "0.0.0.0";
    {
        dataservice::server::LocalDataService refused(config);
        // The refusal comes from start(), not from the constructor: an exception on the line above
        // would end the test.
        EXPECT_THROW(refused.start(false), std::invalid_argument);
    }
    config.allowExternalConnections = true;
    LogLines lines;
    dataservice::server::LocalDataService allowed(config);
    const auto url = allowed.start(false);
    EXPECT_EQ(lines.count("External connections are allowed and remote requests are forwarded."), 1u);
    EXPECT_EQ(url.find("http://0.0.0.0"), std::string::npos) << url;
    allowed.stop();
    allowed.join();
}

// A service stopped while the build of its catalog store is still under way lets go of its lock files once that
// build has ended: the readers' lock file that the build opened beside the catalog goes with the others.
TEST(LocalDataServiceTest, ItsLockFilesGoOnceTheBuildOfItsCatalogStoreEnded) {
    qev::test::TempDir home;
    const auto catalogs = home.path() / "catalogs";
    servertest::writeCatalogFile(catalogs, "cat", {});
    dataservice::server::LocalDataServiceConfig config;
    config.localDirectory = catalogs;
    // begun tells the test that the build has been entered, and go keeps the build waiting until
    // the test lets it continue.
    std::promise<void> begun;
    std::promise<void> go;
    const auto going = go.get_future().share();
    dataservice::server::LocalDataService service(config, dataservice::server::localApis(),
                                                  [&](const dataservice::server::LocalDataServiceConfig& settings) {
                                                      begun.set_value();
                                                      going.wait();
                                                      return dataservice::server::Bootstrap::catalogStoreOf(settings);
                                                  });
    service.start(false);
    // Without this wait stop() could run before the build has begun, and the case under test would
    // not occur.
    begun.get_future().wait();
    // The build is still held here, so stop() returns true without waiting for it.
    EXPECT_TRUE(service.stop());
    // The release runs on a thread of its own because it has to outlast the build. Called
    // directly, it could wait for a signal that this thread gives only on the next line.
    auto released = std::async(std::launch::async, [&] { service.releaseLockFiles(); });
    go.set_value();
    released.get();
    // An empty map shows that the catalog was accepted. Had the build refused it, a missing lock
    // file would prove little.
    EXPECT_EQ(service.refusedCatalogs(), (std::map<std::string, std::string>{}));
    EXPECT_FALSE(std::filesystem::exists(catalogs / dataservice::db::blob::ReaderLocks::LockFile));
    service.join();
}

}  // namespace

namespace {

using namespace ostrel::platform::data::local;
using servertest::ResourceRoots;

TEST(ServerBaseTest, StaticContentBesideTheRoutes) {
    qev::test::TempDir resources;
    resources.write("site/index.html", "<html>hi</html>");
    resources.write("site/sub/app.js", "let a = 1;");
    resources.write("secret.txt", "outside");
    // Makes the temporary folder the place where resources are looked up, so /site below means its
    // site folder. The file secret.txt lies beside that folder and must stay out of reach.
    ResourceRoots roots({{common::db::ResourceRoot::Kind::Folder, resources.path()}});
    struct Routes : base::httpserver::RequestHandler {
        void addRoutes(base::httpserver::Routes& routes) override {
            routes.get("/api", [](base::httpserver::Exchange& e) { e.response().set_content("route", "text/plain"); });
        }
    };
    servertest::TestBootstrap::mounter() = [](common::server::WebAppContext& context) {
        context.mount("/", std::make_shared<Routes>());
    };
    servertest::TestServer server(std::nullopt, std::nullopt, "127.0.0.1", {}, {{"/site", std::nullopt}});
    server.start(false);
    servertest::TestBootstrap::mounter() = nullptr;
    httplib::Client client("127.0.0.1", server.port());
    // Body and type are compared only for status 200, so the other rows leave them empty. In the
    // last row %2E%2E decodes to two dots, and the path climbs from site/sub to the folder that
    // holds secret.txt. The row before it tries the same with plain dots.
    struct Case {
        std::string path;
        int status;
        std::string body;
        std::string type;
    };
    // The folder is served under its own name; a folder request gets its start page, or a refusal without one.
    const std::vector<Case> cases = {
        {"/site/index.html", 200, "<html>hi</html>", "text/html; charset=UTF-8"},
        {"/site/", 200, "<html>hi</html>", "text/html; charset=UTF-8"},
        {"/site", 302, "", ""},
        {"/site/sub/app.js", 200, "let a = 1;", "application/javascript"},
        {"/site/sub/", 403, "", ""},
        {"/site/sub", 403, "", ""},
        {"/index.html", 404, "", ""},
        {"/api", 200, "route", "text/plain"},
        {"/site/nothing.html", 404, "", ""},
        {"/site/../secret.txt", 404, "", ""},
        {"/site/sub/%2E%2E/%2E%2E/secret.txt", 404, "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        const auto answer = client.Get(test.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, test.status);
        // Checked for every status, because a refusal that carried the file's text would give it
        // away just as well.
        EXPECT_EQ(answer->body.find("outside"), std::string::npos);
        // The client follows no redirects unless told to, so the 302 itself arrives here. The
        // added slash makes relative links of the start page resolve inside the folder.
        if (test.status == 302) {
            EXPECT_EQ(answer->get_header_value("Location"), test.path + "/");
        }
        if (test.status == 200) {
            EXPECT_EQ(answer->body, test.body);
            EXPECT_EQ(answer->get_header_value("Content-Type"), test.type);
            // The route's answer comes from a handler, and the caching header is expected only on
            // files.
            if (test.path != "/api") {
                EXPECT_EQ(answer->get_header_value("Cache-Control"), "max-age=0");
            }
        }
    }
    servertest::TestServer missing(std::nullopt, std::nullopt, "127.0.0.1", {}, {{"/no-such-folder", std::nullopt}});
    // The folder is looked up when the server starts, so a wrong name fails there and not at the
    // first request.
    EXPECT_THROW(missing.start(false), std::invalid_argument);
}

TEST(LocalDataServiceTest, WorkerPoolBoundsAndRequestLog) {
    qev::test::TempDir home;
    dataservice::server::LocalDataServiceConfig config;
    config.localDirectory = home.path();
    // The test creates no such file, so the start must get by without it.
    config.credentials = dataservice::server::CredentialsFile{home.path() / "credentials.properties"};
    servertest::LogLines lines(spdlog::level::debug);
    dataservice::server::LocalDataService service(config);
    service.start(false);
    // The workers start with the first connection from outside.
    EXPECT_FALSE(service.workerPool());
    httplib::Client client("127.0.0.1", service.port());
    ASSERT_TRUE(client.Get("/nothing?x=1"));
    // The pool exists only now, after an answered request. The check also guards the pointer used
    // in the next lines.
    ASSERT_TRUE(service.workerPool());
    EXPECT_EQ(service.workerPool()->minThreads(), 8u);
    EXPECT_EQ(service.workerPool()->maxThreads(), 256u);
    service.stop();
    service.join();
    // The log line keeps the query and shows the final status. It is read after join(), when no
    // request is left that could still be writing it.
    EXPECT_EQ(lines.count("\"GET /nothing?x=1 HTTP/1.1\" 404 "), 1u) << lines.text();
}

}  // namespace

namespace {

using namespace ostrel::platform::data::local;

// A route that answers only once the test releases it.
struct HeldRoute : base::httpserver::RequestHandler {
    // Takes a shared future because the test keeps the promise: setting it lets the waiting
    // handler go on.
    explicit HeldRoute(std::shared_future<void> released) : released(std::move(released)) {}
    void addRoutes(base::httpserver::Routes& routes) override {
        routes.get("/held", [this](base::httpserver::Exchange& e) {
            // A promise can be set only once, so each object is good for a single request. A
            // second one would throw here.
            entered.set_value();
            released.wait();
            e.response().set_content("done", "text/plain");
        });
    }
    std::shared_future<void> released;
    std::promise<void> entered;
};

// A graceful stop waits for the requests under way at most the stop time-out; they then finish on their own. The
// bootstrap hears of each stop until one saw the server end, and of none after it.
TEST(ServerBaseTest, StopWaitsForRunningRequestsAtMostItsTimeout) {
    std::promise<void> release;
    auto route = std::make_shared<HeldRoute>(release.get_future().share());
    servertest::TestBootstrap::mounter() = [route](common::server::WebAppContext& context) {
        context.mount("/", route);
    };
    // With a time-out of 0 ms stop() gives up at once while the request is held, so the test needs
    // no real waiting.
    servertest::TestServer server(std::nullopt, std::nullopt, "127.0.0.1", {}, {}, std::chrono::milliseconds(0));
    server.start(false);
    servertest::TestBootstrap::mounter() = nullptr;
    // The request needs its own thread, as Get() returns only after the release further down.
    auto answer = std::async(std::launch::async, [port = server.port()] {
        httplib::Client client("127.0.0.1", port);
        auto result = client.Get("/held");
        return result ? result->body : std::string("no answer");
    });
    // Only when the handler has been entered is there a running request for stop() to meet.
    route->entered.get_future().wait();
    servertest::LogLines lines;
    // The counter belongs to the bootstrap class, so stops in earlier tests have to be taken out
    // first.
    servertest::TestBootstrap::stoppings() = 0;
    EXPECT_FALSE(server.stop());
    EXPECT_EQ(lines.count("Requests are still running 0 ms after the stop of the server"), 1u) << lines.text();
    // The release has to come before join(), which waits for the server to end. The body "done"
    // then shows that the late request was not cut off.
    release.set_value();
    server.join();
    EXPECT_EQ(answer.get(), "done");
    EXPECT_TRUE(server.stop());  // nothing runs any more
    EXPECT_TRUE(server.stop());
    // Of the three stops the first ran into its time-out and the second saw the server ended,
    // which makes two. The third comes after that and is not reported.
    EXPECT_EQ(servertest::TestBootstrap::stoppings(), 2);
}

TEST(ServerBaseTest, ProcessEndStopsEveryRunningServer) {
    servertest::TestServer first;
    servertest::TestServer second;
    first.start(false);
    second.start(false);
    ASSERT_TRUE(first.scheduler());
    EXPECT_FALSE(first.scheduler()->isShutdown());
    // One call on the class reaches both servers, though neither is named. The two joins return
    // only if each of them was really stopped.
    common::server::ServerBase::stopAll();
    first.join();
    second.join();
    // The scheduler can still be asked after the end, and it has to be shut down along with its
    // server.
    EXPECT_TRUE(first.scheduler()->isShutdown());
    httplib::Client client("127.0.0.1", first.port());
    // An empty result means that no answer came at all: the port no longer serves, which an error
    // status would not show.
    EXPECT_FALSE(client.Get("/"));
}

}  // namespace
