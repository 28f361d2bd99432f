// The "local" commands through the real binary: the command tree, `local server` from start to an interrupt, and
// `local catalog copy create` / `update` against a second local data service holding the source catalog (signed in
// through a fake account service), with filters, layer wildcards, quiet output and the option checks.

// First: it names the test helpers' namespace before the local service headers.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/fs/RangeLockFile.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"
#include "platform/data/local/server/ServerTestSupport.h"
#include "platform/data/local/server/StreamedBodies.h"
#include "support/BackgroundProcess.h"
#include "support/FakeAccountService.h"
#include "support/QevRunner.h"
#include "support/NoDescriptorLeft.h"
#include "support/OtherUser.h"
#include "support/RawHttp.h"
#include "support/TempDir.h"

extern char** environ;

namespace local_commands_test {

namespace {

namespace fs = std::filesystem;
using qev::test::Background;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace catalog_model = ostrel::platform::data::local::dataservice::db::model;
using ostrel::platform::data::local::servertest::octetLayer;

void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// The text without ANSI select-graphic-rendition sequences.
std::string plain(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            auto end = text.find('m', i);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// One GET of the running server: status and headers.
httplib::Result get(const std::string& url, const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client(url);
    client.set_connection_timeout(10);
    return client.Get(path, headers);
}

class LocalServerCommand : public ::testing::Test {
protected:
    std::map<std::string, std::optional<std::string>> environment() const {
        return qev::test::localEnvironment(home_.path(), catalogs());
    }
    fs::path catalogs() const { return home_.path() / "catalogs"; }
    std::string binary() const { return QevRunner::fromEnvironment("QEV_BINARY").binary(); }

    TempDir home_;
};

TEST_F(LocalServerCommand, CommandTreeAndHelpThroughTheBinary) {
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string());
    const RunResult local = runner.run({"local", "--help"});
    EXPECT_EQ(local.exitCode, 0) << local.err;
    for (const char* line : {"catalog    Manages catalogs, layers and partitions",
                             "inspect    Inspects your local catalogs", "server     Starts a local Data server"}) {
        EXPECT_THAT(local.out, HasSubstr(line));
    }
    const RunResult copy = runner.run({"local", "catalog", "copy", "--help"});
    EXPECT_THAT(copy.out, HasSubstr("create    Creates a local copy of a catalog"));
    EXPECT_THAT(copy.out, HasSubstr("update    Synchronizes a local catalog with the original source"));
    EXPECT_EQ(runner.run({"local", "catalog", "permission", "list", "x"}).exitCode, 1);
    EXPECT_EQ(runner.run({"local", "catalog", "version", "list", "x"}).exitCode, 1);
}

TEST_F(LocalServerCommand, RunsUntilInterruptedAndStopsCleanly) {
    ostrel::platform::data::local::servertest::writeCatalogFile(catalogs(), "kept", {});
    Background server(binary(), {"local", "server", "--offline-mode", "--port", "0"}, environment(), home_.path());
    ASSERT_TRUE(server.waitForOutput("Press CTRL-C to stop the server...")) << server.out() << server.err();
    const auto lines = linesOf(server.out());
    ASSERT_EQ(lines.size(), 2u) << server.out();
    const std::string prefix = "Local Data server running at ";
    ASSERT_EQ(lines[0].rfind(prefix + "http://127.0.0.1:", 0), 0u) << lines[0];
    const std::string url = lines[0].substr(prefix.size());

    const auto listed = get(url, "/config/v1/catalogs");
    ASSERT_TRUE(listed) << url;
    EXPECT_EQ(listed->status, 200);
    EXPECT_THAT(listed->body, HasSubstr("kept"));
    // Offline the token endpoint hands every caller the placeholder, and no foreign page may read any answer.
    const auto token = get(url, "/oauth/", {{"Origin", "http://elsewhere.example"}});
    ASSERT_TRUE(token);
    EXPECT_EQ(token->status, 200);
    EXPECT_EQ(token->body, R"({"token":"stub-access"})");
    EXPECT_FALSE(token->has_header("Access-Control-Allow-Origin"));
    const auto foreign = get(url, "/config/v1/catalogs", {{"Origin", "http://elsewhere.example"}});
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));

    EXPECT_EQ(server.interruptAndWait(), 0) << server.out() << server.err();
    EXPECT_FALSE(get(url, "/config/v1/catalogs")) << "still answering after the interrupt";
    // The catalog file is intact and closed: it opens again.
    EXPECT_NO_THROW(ostrel::platform::data::local::servertest::writeCatalogFile(catalogs(), "another", {}));
}

TEST_F(LocalServerCommand, QuietPrintsTheAddressAlone) {
    Background server(binary(), {"local", "server", "--offline-mode", "--port", "0", "--quiet"}, environment(),
                      home_.path());
    ASSERT_TRUE(server.waitForOutput("\n")) << server.err();
    const auto lines = linesOf(server.out());
    ASSERT_EQ(lines.size(), 1u) << server.out();
    EXPECT_EQ(lines[0].rfind("http://127.0.0.1:", 0), 0u) << lines[0];
    ASSERT_TRUE(get(lines[0], "/config/v1/catalogs"));
    EXPECT_EQ(server.interruptAndWait(), 0) << server.err();
}

TEST_F(LocalServerCommand, TheTokenKeyIsShownOnATerminalOnly) {
    home_.write(".ostrel/credentials.properties",
                "ostrel.access.key.id=server-key\nostrel.access.key.secret=server-secret\nostrel.client.id=c\n"
                "ostrel.user.id=u\nostrel.token.endpoint.url=http://127.0.0.1:9/oauth2/token\n");
    home_.write("application.conf",
                "qev.environments.key-e2e {\n  token-endpoint-url = \"http://127.0.0.1:9/oauth2/token\"\n"
                "  environment = staging\n  api-lookup-url = \"http://127.0.0.1:9/lookup/v1\"\n}\n");
    auto env = environment();
    env["QEV_CONFIG"] = (home_.path() / "application.conf").string();
    // Standard output is a file here: the key would stay in it.
    Background server(binary(), {"local", "server", "--port=0"}, env, home_.path());
    ASSERT_TRUE(server.waitForOutput("Press CTRL-C to stop the server...")) << server.out() << server.err();
    const auto lines = linesOf(server.out());
    ASSERT_EQ(lines.size(), 3u) << server.out();
    EXPECT_THAT(lines[1], HasSubstr("/oauth/ key (header "));
    EXPECT_TRUE(lines[1].ends_with("): **** (shown on a terminal only)")) << lines[1];
    EXPECT_EQ(server.interruptAndWait(), 0) << server.err();
}

TEST_F(LocalServerCommand, ACatalogFileThatCannotBeOpenedSaysWhy) {
    ostrel::platform::data::local::servertest::writeCatalogFile(catalogs(), "kept", {});
    writeFile(catalogs() / "broken.db", "not a catalog database, nor any database at all");
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string())
        .env("OSTREL_LOCAL_FOLDER", catalogs().string())
        .bound(std::chrono::seconds(60));
    const RunResult listed = runner.run({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("kept"));
    EXPECT_THAT(listed.out, Not(HasSubstr("broken")));
    EXPECT_THAT(listed.err, HasSubstr("Catalog broken cannot be opened: "));
    // A command on it names the reason the service gives, not an empty answer.
    const RunResult shown = runner.run({"local", "catalog", "show", "zri:local:data:::broken"});
    EXPECT_NE(shown.exitCode, 0);
    EXPECT_THAT(shown.err, HasSubstr("Catalog broken cannot be opened: ")) << shown.err;
}

// The names in a folder other than those of catalog files ("<id>.db"), sorted.
std::vector<std::string> besideTheCatalogFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        if (!entry.is_regular_file() || !name.ends_with(".db")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A catalog folder holding a file that no catalog opens from: one that is no database, or a catalog file of mode 0000
// that its owner may not read (run as root, the owner is "nobody", as whom the commands run; not with a sanitized
// qev, which cannot run so). `local catalog list`, `create` and `delete` of another catalog, and `local server` until
// its interrupt, each leave nothing in the folder but catalog files: no readers' lock file, neither for the file that
// could not be opened nor of the run's own, and none of them tells of one.
TEST_F(LocalServerCommand, CommandsBesideACatalogFileThatCannotBeOpenedLeaveOnlyCatalogFiles) {
    // In this order: the delete takes away the catalog that the create made.
    const std::vector<std::vector<std::string>> commands = {
        {"local", "catalog", "list"},
        {"local", "catalog", "create", "other", "Other catalog", "--summary", "s", "--description", "d"},
        {"local", "catalog", "delete", "zri:local:data:::other"},
        {"local", "server", "--offline-mode", "--port", "0", "--quiet"},
    };
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "a catalog file of mode 0000" : "a file that is no database");
        const bool asOther = unreadable && ::geteuid() == 0;
#ifndef __linux__
        if (asOther) {
            std::cout << "Not the catalog file of mode 0000: root reads it, and no other user runs the commands\n";
            continue;
        }
#endif
        if (asOther && qev::test::Sanitized) {
            std::cout << "Not the catalog file of mode 0000: a sanitized qev cannot run as another user\n";
            continue;
        }
        const auto home = home_.path() / (unreadable ? "unreadable" : "no-database");
        const auto catalogs = home / "catalogs";
        std::string program = binary();
        if (unreadable) {
            ostrel::platform::data::local::servertest::writeCatalogFile(catalogs, "closed", {});
            fs::permissions(catalogs / "closed.db", fs::perms::none);
        } else {
            writeFile(catalogs / "broken.db", "not a catalog database, nor any database at all");
        }
#ifdef __linux__
        if (asOther) {
            for (const auto& path : {home, catalogs, catalogs / "closed.db"}) {
                ASSERT_EQ(::chown(path.c_str(), qev::test::OtherUserId, qev::test::OtherUserId), 0) << path;
            }
            program = qev::test::runnableByOtherUser(program, home).string();
        }
#endif
        // Runs `call` as the user of the commands.
        const auto asTheUser = [&](const std::function<void()>& call) {
#ifdef __linux__
            if (asOther) {
                EXPECT_TRUE(qev::test::asOtherUser(call)) << "the thread could not become another user";
                return;
            }
#endif
            call();
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(::testing::PrintToString(args));
            int status = -1;
            std::string said;
            if (args[1] == "server") {
                std::unique_ptr<Background> server;
                asTheUser([&] {
                    server =
                        std::make_unique<Background>(program, args, qev::test::localEnvironment(home, catalogs), home);
                });
                ASSERT_TRUE(server);
                ASSERT_TRUE(server->waitForOutput("\n")) << server->err();
                // The catalogs are listed: the server's mount met the file.
                const auto listed = get(linesOf(server->out()).front(), "/config/v1/catalogs");
                ASSERT_TRUE(listed);
                EXPECT_EQ(listed->status, 200);
                status = server->interruptAndWait();
                said = server->err();
            } else {
                QevRunner runner(program);
                runner.isolatedIn(home.string())
                    .env("OSTREL_LOCAL_FOLDER", catalogs.string())
                    .bound(std::chrono::seconds(60));
                RunResult result;
                asTheUser([&] { result = runner.run(args); });
                status = result.exitCode;
                said = result.err;
            }
            EXPECT_EQ(status, 0) << said;
            EXPECT_THAT(said, Not(HasSubstr("readers' lock file")));
            const auto left = besideTheCatalogFiles(catalogs);
            EXPECT_EQ(left, std::vector<std::string>{});
            // The next command begins from the catalog files alone.
            for (const auto& name : left) fs::remove_all(catalogs / name);
        }
    }
}

#ifdef __linux__
// The owner's server holds the folder's readers' lock file, made while the catalog file had mode 0600, when the catalog
// is widened to 0666. Another user's run cannot give the lock file the new mode: it says so on standard error, with the
// chmod that mends it, though QEV_VERBOSE is not set; with it set, the log's line says it, and not a second time. Run
// as root, the other user is "nobody" (a child started by a thread of that user); else the test is skipped.
TEST_F(LocalServerCommand, AnotherUsersRunTellsOfALockFileNarrowerThanTheWidenedCatalog) {
    if (const auto why = qev::test::whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    // A process of another user than the one who started it may not read its own environment or be read as a
    // debugger reads it: a sanitized one cannot take its options nor check its leaks at its end.
    if (qev::test::Sanitized) GTEST_SKIP() << "a sanitized qev cannot run as another user";
    const auto catalog = catalogs() / "shared.db";
    const auto lockFile = catalogs() / ostrel::platform::data::local::dataservice::db::blob::ReaderLocks::LockFile;
    ostrel::platform::data::local::servertest::writeCatalogFile(catalogs(), "shared", {});
    fs::permissions(catalogs(), fs::perms::all);
    fs::permissions(catalog, fs::perms::owner_read | fs::perms::owner_write);
    const auto owners = base::fs::RangeLockFile::open(lockFile, catalog);
    ASSERT_NE(owners, nullptr);
    fs::permissions(catalog, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    const auto home = home_.path() / "other";
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), qev::test::OtherUserId, qev::test::OtherUserId), 0);
    const auto program = qev::test::runnableByOtherUser(QevRunner::fromEnvironment("QEV_BINARY").binary(), home);

    const std::string told = "The readers' lock file " + lockFile.string() + " has mode 0600, narrower than the " +
                             "catalog file " + catalog.string() + " (0666), and this process may not change it: ";
    const std::string mend = "Its owner can give it the catalog's mode: chmod 0666 " + lockFile.string();
    for (const auto& verbose : {std::optional<std::string>(), std::optional<std::string>("startup")}) {
        SCOPED_TRACE(verbose.value_or("no QEV_VERBOSE"));
        QevRunner runner(program.string());
        runner.isolatedIn(home.string())
            .env("OSTREL_LOCAL_FOLDER", catalogs().string())
            .env("QEV_VERBOSE", verbose)
            .bound(std::chrono::seconds(60));
        RunResult listed;
        ASSERT_TRUE(qev::test::asOtherUser([&] { listed = runner.run({"local", "catalog", "list"}); }));
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_THAT(listed.out, HasSubstr("shared"));
        std::vector<std::string> tellings;
        for (const auto& line : linesOf(listed.err)) {
            if (line.find(told) != std::string::npos) tellings.push_back(line);
        }
        ASSERT_EQ(tellings.size(), 1u) << listed.err;
        EXPECT_TRUE(tellings[0].ends_with(mend)) << tellings[0];
        if (verbose) {
            EXPECT_THAT(tellings[0], HasSubstr("[WARN] ")) << "the log's line";
        } else {
            EXPECT_TRUE(tellings[0].starts_with(told)) << "a line of its own: " << tellings[0];
        }
    }
}
#endif

TEST_F(LocalServerCommand, OnlineModeNeedsCredentialsOfflineModeDoesNot) {
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string())
        .env("OSTREL_LOCAL_FOLDER", catalogs().string())
        .bound(std::chrono::seconds(60));
    const RunResult online = runner.run({"local", "server", "--port", "0"});
    EXPECT_NE(online.exitCode, 0);
    EXPECT_FALSE(online.timedOut);
    EXPECT_THAT(online.err, HasSubstr("No credentials found"));
    EXPECT_THAT(online.out, Not(HasSubstr("running at")));
    // A port outside the range is refused with the command line, before any credentials are looked for.
    for (const char* port : {"70000", "-5", "65536"}) {
        const RunResult offline = runner.run({"local", "server", "--port", port, "--offline-mode"});
        EXPECT_EQ(offline.exitCode, 1) << port;
        EXPECT_THAT(offline.err, HasSubstr(std::string("ERROR: Parameter --port should be a TCP port from 0 to 65535 "
                                                       "(found ") +
                                           port + ")\n"));
        EXPECT_THAT(offline.err, HasSubstr("Usage: qev local server"));
        EXPECT_THAT(offline.err, Not(HasSubstr("No credentials found")));
        EXPECT_THAT(offline.out, Not(HasSubstr("running at")));
    }
    // Inspect is online too: without credentials nothing is downloaded.
    const RunResult inspect = runner.run({"local", "inspect"});
    EXPECT_NE(inspect.exitCode, 0);
    EXPECT_FALSE(inspect.timedOut);
    EXPECT_THAT(inspect.err, HasSubstr("No credentials found"));
    const auto inspector = home_.path() / ".ostrel" / "qevcli" / "inspector";
    EXPECT_TRUE(!fs::exists(inspector) || fs::is_empty(inspector));
}

// A failed request of the data client prints its report, which holds the service's answer, once: not again as the
// innermost cause after it.
TEST_F(LocalServerCommand, AFailedRequestPrintsTheServicesAnswerOnce) {
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string()).env("OSTREL_LOCAL_FOLDER", std::nullopt).bound(std::chrono::seconds(60));
    const RunResult listed = runner.run({"local", "catalog", "dependency", "list", "zri:ostrel:data:::c1"});
    EXPECT_EQ(listed.exitCode, 4) << listed.err;
    EXPECT_EQ(listed.out, "");
    const auto lines = linesOf(listed.err);
    ASSERT_EQ(lines.size(), 5u) << listed.err;
    EXPECT_EQ(lines[0].rfind("ERROR: Error executing request with tid=", 0), 0u) << lines[0];
    EXPECT_THAT(lines[0], HasSubstr(" to GET /config/v1/catalogs/zri:ostrel:data:::c1 via "));
    EXPECT_THAT(lines[1], HasSubstr(" request dscid="));
    EXPECT_THAT(lines[2], HasSubstr(" status=404 Not Found"));
    EXPECT_THAT(lines[3],
                HasSubstr(" error=Unexpected response status 404 Not Found for request GET http://127.0.0.1:"));
    EXPECT_EQ(lines[4],
              "\tServer response with tid=N/A: {\"error\":\"Client tried to access cloud data, but remote access is "
              "disabled\"}");
}

// A large put into a running `local server` while other local processes start and end over the same folder: each
// start collects only the pieces of writers that ended, so the put succeeds whole, and the file then holds no piece
// that no run of a blob names.
TEST_F(LocalServerCommand, AnUploadSurvivesOtherProcessesStartingBesideIt) {
    ostrel::platform::data::local::dataservice::db::model::Config::LayerFields fields;
    fields.id = "v";
    fields.name = "v";
    fields.contentType = "application/octet-stream";
    fields.layerType = ostrel::platform::data::local::dataservice::db::model::Config::LayerType::Versioned;
    ostrel::platform::data::local::servertest::writeCatalogFile(
        catalogs(), "big", {ostrel::platform::data::local::dataservice::db::model::Config::Layer(fields)});
    Background server(binary(), {"local", "server", "--offline-mode", "--port", "0", "--quiet"}, environment(),
                      home_.path());
    ASSERT_TRUE(server.waitForOutput("\n")) << server.err();
    const std::string url = linesOf(server.out()).at(0);
    const int port = std::stoi(url.substr(url.rfind(':') + 1));

    std::string body(48u << 20, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + i / 4093) % 251);
    qev::test::RawConnection upload(port);
    ASSERT_TRUE(upload.connected());
    ASSERT_TRUE(
        upload.send("PUT /blobstore/v1/catalogs/big/layers/v/data/large HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                    "Content-Type: application/octet-stream\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n"));
    // The body keeps flowing while the other processes run: quickly to its last MiBs, then a trickle.
    std::atomic<bool> othersDone{false};
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        std::size_t at = 0;
        bool ok = true;
        while (ok && !othersDone && at + (4u << 20) < body.size()) {
            ok = upload.send(body.substr(at, 256u << 10));
            at += 256u << 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        while (ok && !othersDone && at + 4096 < body.size()) {
            ok = upload.send(body.substr(at, 4096));
            at += 4096;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        sent = ok && upload.send(body.substr(at));
    });
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string())
        .env("OSTREL_LOCAL_FOLDER", catalogs().string())
        .bound(std::chrono::seconds(60));
    // Until the server has stored pieces of the blob, then the others: a listing, a second server, a listing.
    const auto file = (catalogs() / "big.db").generic_string();
    const auto count = [&](const std::string& sql) {
        auto catalog = ostrel::platform::data::local::dataservice::db::CatalogDatabase::apply(
            ostrel::platform::data::local::common::db::engine::ProfileConfig::apply(
                ostrel::platform::data::local::common::db::engine::Engine::SQLite,
                ostrel::platform::data::local::common::db::engine::FileEngineConfig{file, true}));
        const auto n = catalog->run<std::int64_t>([&](ostrel::platform::data::local::common::db::Connection& c) {
            std::int64_t found = 0;
            c.query(sql, {}, [&](SQLite::Statement& row) { found = row.getColumn(0).getInt64(); });
            return found;
        });
        catalog->close();
        return n;
    };
    for (int i = 0; i < 600 && count("SELECT COUNT(*) FROM BLOB_PIECE") < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(runner.run({"local", "catalog", "list"}).exitCode, 0);
    {
        fs::create_directories(home_.path() / "second");
        Background second(binary(), {"local", "server", "--offline-mode", "--port", "0", "--quiet"}, environment(),
                          home_.path() / "second");
        ASSERT_TRUE(second.waitForOutput("\n")) << second.err();
        ASSERT_TRUE(get(linesOf(second.out()).at(0), "/config/v1/catalogs"));
        EXPECT_EQ(second.interruptAndWait(), 0) << second.err();
    }
    EXPECT_EQ(runner.run({"local", "catalog", "list"}).exitCode, 0);
    othersDone = true;
    sender.join();
    ASSERT_TRUE(sent);
    std::string answer;
    for (int i = 0; i < 120 && answer.find("\r\n\r\n") == std::string::npos; ++i) answer += upload.receive(500);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;

    const auto stored = get(url, "/blobstore/v1/catalogs/big/layers/v/data/large");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    EXPECT_TRUE(stored->body == body) << stored->body.size() << " bytes";
    EXPECT_EQ(server.interruptAndWait(), 0) << server.err();
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN NOT IN (SELECT RUN FROM BLOB_DURABLE_VOLUME_RUN)"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLOB_PIECE_OPEN_RUN"), 0);
}

// A slow reader of one local server while a second local server on the same folder (another process) overwrites
// the layer many times over, and the blob being read too: the catalog's log stays within its fold limit (plus a
// group's margin) during the read and after it, and the reader gets the blob stored when it began. For a volatile
// blob and for an object by key.
TEST_F(LocalServerCommand, WritesOfAnotherProcessBesideASlowReaderKeepTheLogBounded) {
    namespace servertest = ostrel::platform::data::local::servertest;
    using ostrel::platform::data::local::dataservice::db::blob::PieceBytes;
    using LayerType = catalog_model::Config::LayerType;
    servertest::writeCatalogFile(catalogs(), "cat",
                                 {octetLayer("vol", LayerType::Volatile), octetLayer("obj", LayerType::Objectstore)});
    const auto bound = static_cast<std::uintmax_t>(
        ostrel::platform::data::local::common::db::DatabaseHandle::foldLimit + 16 * PieceBytes);
    const auto logSize = [&] { return servertest::sizeOrNothing(catalogs() / "cat.db-wal"); };
    const auto start = [&](const fs::path& folder) {
        fs::create_directories(folder);
        return std::make_unique<Background>(
            binary(), std::vector<std::string>{"local", "server", "--offline-mode", "--port", "0", "--quiet"},
            environment(), folder);
    };
    auto readerServer = start(home_.path() / "reader");
    auto writerServer = start(home_.path() / "writer");
    ASSERT_TRUE(readerServer->waitForOutput("\n")) << readerServer->err();
    ASSERT_TRUE(writerServer->waitForOutput("\n")) << writerServer->err();
    httplib::Client reader(linesOf(readerServer->out()).at(0));
    httplib::Client writer(linesOf(writerServer->out()).at(0));
    for (auto* client : {&reader, &writer}) client->set_read_timeout(std::chrono::minutes(2));  // a guard
    servertest::receiveLittleAhead(reader);
    const std::uint64_t size = 8 * PieceBytes + 3;
    const std::uint64_t written = 8 * PieceBytes;
    const int writes = static_cast<int>(2 * bound / written) + 1;
    for (const std::string path :
         {"/volatile-blob/v1/catalogs/cat/layers/vol/data/", "/blobstore/v2/catalogs/cat/layers/obj/keys/"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(servertest::putPattern(writer, path + "read", size, 1, false)->status, 200);
        const auto read = servertest::readWhileOverwritten(
            reader, writer, path + "read", size, writes, written,
            [&](int i) { return path + "w" + std::to_string(i % 4); }, logSize);
        EXPECT_EQ(read.written, writes);
        EXPECT_TRUE(read.replaced);
        EXPECT_EQ(read.got.status, 200);
        EXPECT_EQ(read.got.received, size);
        EXPECT_TRUE(read.got.matches);
        EXPECT_LE(read.peak, bound);
        ASSERT_EQ(servertest::putPattern(writer, path + "w0", written, 5, false)->status, 200);
        EXPECT_LE(logSize(), bound);
        const auto replaced = servertest::getPattern(reader, path + "read", 2);
        EXPECT_EQ(replaced.received, size);
        EXPECT_TRUE(replaced.matches);
    }
    EXPECT_EQ(writerServer->interruptAndWait(), 0) << writerServer->err();
    EXPECT_EQ(readerServer->interruptAndWait(), 0) << readerServer->err();
}

// Byte `i` of the large blobs the readers below read.
char blobByte(std::uint64_t i) {
    return static_cast<char>((i * 31 + i / 4099) % 253);
}

std::string blobBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = blobByte(i);
    return body;
}

// Readers of one GET each over a raw connection with a small receive buffer, read by one thread as the test lets
// them: a little at a time (a slow client), or as fast as the answers come.
class SlowReaders {
public:
    struct Reader {
        int fd = -1;
        std::string received;  // until the head is whole, then the first bytes of the body
        bool headDone = false;
        int status = 0;
        std::uint64_t length = 0;  // the answer's Content-Length
        std::uint64_t body = 0;    // body bytes read
        bool bodyMatches = true;   // every body byte of a 200 answer is the blob's
        bool ended = false;        // the server closed the connection, or the body was read whole
        bool whole() const { return headDone && body == length; }
    };

    SlowReaders(int port, std::size_t count, const std::string& path) : readers_(count) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (auto& reader : readers_) {
            reader.fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const int small = 4096;
            ::setsockopt(reader.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            // Segments of an Ethernet network's size rather than loopback's 64 KiB: the server's send buffer of each
            // connection grows with the segments, to about 3 MB apiece on loopback, and hundreds of readers then took
            // the host's TCP memory to the kernel's pressure, where it drops segments and a reader's connection
            // stalled past the server's write bound.
            const int segment = 1460;
            ::setsockopt(reader.fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (reader.fd < 0 || ::connect(reader.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::send(reader.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                    static_cast<ssize_t>(request.size())) {
                ADD_FAILURE() << "reader " << (&reader - readers_.data()) << ": " << std::strerror(errno);
                end(reader);
                continue;
            }
            ::fcntl(reader.fd, F_SETFL, ::fcntl(reader.fd, F_GETFL) | O_NONBLOCK);
        }
    }
    ~SlowReaders() {
        for (auto& reader : readers_) end(reader);
    }
    SlowReaders(const SlowReaders&) = delete;
    SlowReaders& operator=(const SlowReaders&) = delete;

    const std::vector<Reader>& readers() const { return readers_; }

    // Reads until `done` holds, at most `most` bytes of each reader per pass (0: all that came) with `pause` after
    // each pass; false when that did not happen within minutes (a guard against a hang).
    template <class Done>
    bool readUntil(Done done, std::size_t most, std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard) return false;
            pass(most);
            std::this_thread::sleep_for(pause);
        }
        return true;
    }

    // Whether every reader has its answer's head, or was cut off before it.
    bool allHeads() const {
        return std::all_of(readers_.begin(), readers_.end(), [](const Reader& r) { return r.headDone || r.ended; });
    }
    bool allEnded() const {
        return std::all_of(readers_.begin(), readers_.end(), [](const Reader& r) { return r.ended; });
    }

    // The count of each outcome ("200 whole", "503 whole", "500 cut after N bytes", ...), for the failure texts.
    std::map<std::string, int> outcomes() const {
        std::map<std::string, int> counts;
        for (const auto& reader : readers_) {
            std::string outcome = reader.headDone ? std::to_string(reader.status) : "no head";
            if (reader.headDone) outcome += reader.whole() ? " whole" : reader.ended ? " cut" : " unfinished";
            if (reader.status == 200 && !reader.bodyMatches) outcome += " with other bytes";
            if (reader.status != 200 && reader.headDone) outcome += ": " + reader.received.substr(0, 160);
            ++counts[outcome];
        }
        return counts;
    }

private:
    static void end(Reader& reader) {
        if (reader.fd >= 0) ::close(reader.fd);
        reader.fd = -1;
        reader.ended = true;
    }

    void pass(std::size_t most) {
        std::vector<pollfd> fds;
        std::vector<Reader*> polled;
        for (auto& reader : readers_) {
            if (reader.ended) continue;
            fds.push_back(pollfd{reader.fd, POLLIN, 0});
            polled.push_back(&reader);
        }
        if (fds.empty() || ::poll(fds.data(), fds.size(), 100) <= 0) return;
        std::vector<char> buffer(64 * 1024);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            auto& reader = *polled[i];
            std::size_t taken = 0;
            while (!reader.ended && (most == 0 || taken < most)) {
                const std::size_t room = most == 0 ? buffer.size() : std::min(buffer.size(), most - taken);
                const ssize_t n = ::recv(reader.fd, buffer.data(), room, 0);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                if (n <= 0) {
                    end(reader);
                    break;
                }
                taken += static_cast<std::size_t>(n);
                take(reader, buffer.data(), static_cast<std::size_t>(n));
            }
        }
    }

    static void take(Reader& reader, const char* data, std::size_t size) {
        if (!reader.headDone) {
            reader.received.append(data, size);
            const auto headEnd = reader.received.find("\r\n\r\n");
            if (headEnd == std::string::npos) return;
            const std::string head = reader.received.substr(0, headEnd + 4);
            reader.headDone = true;
            reader.status = std::atoi(head.c_str() + head.find(' ') + 1);
            if (const auto named = head.find("\r\nContent-Length: "); named != std::string::npos) {
                reader.length = std::stoull(head.substr(named + 18));
            }
            reader.received.erase(0, head.size());
            reader.body = reader.received.size();
            if (reader.status == 200) {
                for (std::uint64_t i = 0; i < reader.body; ++i) {
                    reader.bodyMatches = reader.bodyMatches && reader.received[i] == blobByte(i);
                }
            }
        } else {
            if (reader.received.size() < 4096) reader.received.append(data, std::min<std::size_t>(size, 4096));
            if (reader.status == 200) {
                for (std::size_t i = 0; i < size; ++i) {
                    reader.bodyMatches = reader.bodyMatches && data[i] == blobByte(reader.body + i);
                }
            }
            reader.body += size;
        }
        // A whole answer ends the reader, as a client that has what it asked for.
        if (reader.whole()) end(reader);
    }

    std::vector<Reader> readers_;
};

// The open-file limit of this process raised to its hard limit: the readers need a descriptor each.
void raiseOwnOpenFiles() {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = files.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GE(files.rlim_cur, 2048u) << "the test needs a descriptor for each of its readers";
}

// The descriptors a process holds.
std::size_t descriptorsOf(pid_t pid) {
    std::error_code error;
    const fs::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    return error ? 0 : static_cast<std::size_t>(std::distance(entries, fs::directory_iterator()));
}

// What a server logged above its request log: each message once, with how often it came (numbers in it aside).
std::string reportsIn(const std::string& log) {
    std::vector<std::pair<std::string, int>> reports;
    std::map<std::string, std::size_t> seen;
    for (const auto& line : linesOf(log)) {
        if (line.rfind("[DEBUG]", 0) == 0 || line.rfind("[INFO]", 0) == 0) continue;
        const auto message = line.find("] - ");
        const std::string text = line.substr(message == std::string::npos ? 0 : message + 4);
        std::string shape;
        for (const char c : text) {
            if (!std::isdigit(static_cast<unsigned char>(c))) {
                shape += c;
            } else if (shape.empty() || shape.back() != '#') {
                shape += '#';
            }
        }
        const auto [at, added] = seen.emplace(shape, reports.size());
        if (added) reports.emplace_back(line, 0);
        ++reports[at->second].second;
    }
    std::string text;
    for (const auto& [line, count] : reports) text += std::to_string(count) + " x " + line + "\n";
    return text.empty() ? "nothing\n" : text;
}

// `local server` under a soft limit of open files, with a catalog "files" of a volatile layer "v", an object store
// layer "o" and a versioned layer "b", each holding two blobs of 4 MiB ("big" and "other"). The server logs; a
// failed test shows what it logged beside its requests.
class LimitedServer : public LocalServerCommand {
protected:
    void TearDown() override {
        if (HasFailure() && server_) std::cout << "The server logged:\n" << reportsIn(server_->err());
    }

    static constexpr std::size_t BLOB_BYTES = 4u << 20;
    static constexpr std::size_t READERS = 450;

    struct Kind {
        const char* name;
        const char* path;  // of the blob "big"; the other is "other" in its place
    };
    static constexpr Kind KINDS[] = {{"volatile blob", "/volatile-blob/v1/catalogs/files/layers/v/data/"},
                                     {"object by key", "/blobstore/v2/catalogs/files/layers/o/keys/"},
                                     {"durable blob", "/blobstore/v1/catalogs/files/layers/b/data/"}};

    void startUnder(rlim_t openFiles) {
        raiseOwnOpenFiles();
        ostrel::platform::data::local::servertest::writeCatalogFile(
            catalogs(), "files",
            {octetLayer("v", catalog_model::Config::LayerType::Volatile),
             octetLayer("o", catalog_model::Config::LayerType::Objectstore),
             octetLayer("b", catalog_model::Config::LayerType::Versioned)});
        auto logged = environment();
        logged["QEV_VERBOSE"] = "headers";
        server_.emplace(binary(),
                        std::vector<std::string>{"local", "server", "--offline-mode", "--port", "0", "--quiet"}, logged,
                        home_.path(), openFiles);
        ASSERT_TRUE(server_->waitForOutput("\n")) << server_->err();
        url_ = linesOf(server_->out()).at(0);
        port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
        const auto body = blobBody(BLOB_BYTES);
        httplib::Client client(url_);
        client.set_read_timeout(120);
        client.set_write_timeout(120);
        for (const auto& kind : KINDS) {
            for (const char* name : {"big", "other"}) {
                const auto put = client.Put(std::string(kind.path) + name, body, "application/octet-stream");
                ASSERT_TRUE(put) << kind.name;
                ASSERT_EQ(put->status, 200) << kind.name << ": " << put->body;
            }
        }
    }

    // A GET of the blob at `path`: its status, and whether its body is the blob's.
    std::pair<int, bool> fetch(const std::string& path) const {
        httplib::Client client(url_);
        client.set_connection_timeout(120);
        client.set_read_timeout(120);
        const auto got = client.Get(path);
        if (!got) return {0, false};
        return {got->status, got->body == blobBody(BLOB_BYTES)};
    }

    std::optional<Background> server_;
    std::string url_;
    int port_ = 0;
};

// Under the common limit of 1,024 open files, 450 slow readers of one blob each get the whole blob, and a GET of
// another blob is answered while they all hold their connections; afterwards the server holds about as few
// descriptors as before them.
TEST_F(LimitedServer, ManySlowReadersAreAllServedUnderTheCommonLimit) {
    ASSERT_NO_FATAL_FAILURE(startUnder(1024));
    for (const auto& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        const auto before = descriptorsOf(server_->pid());
        {
            SlowReaders readers(port_, READERS, std::string(kind.path) + "big");
            // A few KiB a reader at a time: each waits on its client with most of the blob still to send.
            ASSERT_TRUE(readers.readUntil([&] { return readers.allHeads(); }, 4096, std::chrono::milliseconds(100)));
            const auto held = readers.outcomes();
            EXPECT_EQ(held.count("200 unfinished") ? held.at("200 unfinished") : 0, static_cast<int>(READERS))
                << ::testing::PrintToString(held);
            // Another GET while every reader holds its connection.
            auto other = std::async(std::launch::async, [&] { return fetch(std::string(kind.path) + "other"); });
            ASSERT_TRUE(
                readers.readUntil([&] { return other.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                  4096, std::chrono::milliseconds(100)));
            EXPECT_EQ(other.get(), std::make_pair(200, true));
            ASSERT_TRUE(readers.readUntil([&] { return readers.allEnded(); }, 0));
            const auto ended = readers.outcomes();
            EXPECT_EQ(ended.count("200 whole") ? ended.at("200 whole") : 0, static_cast<int>(READERS))
                << ::testing::PrintToString(ended);
        }
        // The connections of the readers close, and the pool keeps a bounded number of idle ones.
        std::size_t after = descriptorsOf(server_->pid());
        for (int i = 0; i < 1200 && after > before + 120; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            after = descriptorsOf(server_->pid());
        }
        EXPECT_LE(after, before + 120) << "descriptors before the readers: " << before;
    }
    EXPECT_EQ(server_->interruptAndWait(), 0) << server_->err();
}

// A limit of open files too low for that many readers.
struct ReaderLimit {
    rlim_t openFiles;
    std::size_t readers;
};

class LimitedServerBeyond : public LimitedServer, public ::testing::WithParamInterface<ReaderLimit> {};

// Under a limit too low for the readers, a reader the server cannot serve waits for a free file or is refused with
// 503 and a plain reason before any body: none gets a cut body or the engine's text. The server serves again after,
// and stops on SIGTERM.
TEST_P(LimitedServerBeyond, ReadersBeyondTheLimitWaitOrAreRefusedBeforeAnyBody) {
    // The server runs out of descriptors, and a sanitized one's runtime then reports sound objects as invalid.
    if (qev::test::Sanitized) GTEST_SKIP() << qev::test::SanitizersNeedDescriptors;
    ASSERT_NO_FATAL_FAILURE(startUnder(GetParam().openFiles));
    for (const auto& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        {
            SlowReaders readers(port_, GetParam().readers, std::string(kind.path) + "big");
            EXPECT_TRUE(readers.readUntil([&] { return readers.allEnded(); }, 64 * 1024, std::chrono::milliseconds(5)));
            for (const auto& [outcome, count] : readers.outcomes()) {
                const bool served = outcome == "200 whole";
                const bool refused =
                    outcome.rfind("503 whole: ", 0) == 0 &&
                    outcome.find("The server has too many open files at the moment") != std::string::npos;
                EXPECT_TRUE(served || refused) << count << " readers: " << outcome;
            }
        }
        EXPECT_EQ(fetch(std::string(kind.path) + "other"), std::make_pair(200, true));
    }
    EXPECT_EQ(server_->interruptAndWait(SIGTERM), 0) << server_->err();
}

// Under the lower limit the readers' connections alone would take every file; under the higher one there are more
// readers than the server has workers.
INSTANTIATE_TEST_SUITE_P(Limits, LimitedServerBeyond, ::testing::Values(ReaderLimit{256, 450}, ReaderLimit{900, 1000}),
                         [](const ::testing::TestParamInfo<ReaderLimit>& limit) {
                             return "Readers" + std::to_string(limit.param.readers) + "Files" +
                                    std::to_string(limit.param.openFiles);
                         });

// What a catalog file holds of object parts, read without changing the file: the parts that no object names, their
// bytes, and the file's size.
struct PartFigures {
    std::int64_t loose = 0;
    std::int64_t looseBytes = 0;
    std::uintmax_t fileBytes = 0;                   // the file and its log
    std::map<std::string, std::int64_t> partsById;  // the loose parts by blob id
    std::int64_t loosePieces = 0;                   // pieces of blobs by data handle that no blob names
};

PartFigures partFigures(const fs::path& file) {
    PartFigures figures;
    {
        // Waits out the short locks of a writer that opens the file meanwhile (its recovery of the log of a process
        // that was killed, its start-time collection).
        SQLite::Database catalog(file.string(), SQLite::OPEN_READONLY, 60000);
        SQLite::Statement query(catalog,
                                "SELECT ID, length(PART_DATA) FROM DURABLE_VOLUME_PART p WHERE NOT EXISTS (SELECT 1 "
                                "FROM METADATA_OBJECT o WHERE o.LAYER = p.LAYER AND o.BLOB_ID = p.ID)");
        while (query.executeStep()) {
            ++figures.loose;
            figures.looseBytes += query.getColumn(1).getInt64();
            ++figures.partsById[query.getColumn(0).getString()];
        }
        SQLite::Statement pieces(catalog,
                                 "SELECT COUNT(*) FROM BLOB_PIECE WHERE RUN NOT IN (SELECT RUN FROM "
                                 "BLOB_DURABLE_VOLUME_RUN)");
        if (pieces.executeStep()) figures.loosePieces = pieces.getColumn(0).getInt64();
    }
    // With its log: what a cut-off writer stored last may not be in the file itself yet.
    std::error_code noLog;
    const auto log = fs::file_size(file.string() + "-wal", noLog);
    figures.fileBytes = fs::file_size(file) + (noLog ? 0 : log);
    return figures;
}

// The loose parts of uploads that `before` did not hold.
std::int64_t newParts(const PartFigures& now, const PartFigures& before) {
    std::int64_t parts = 0;
    for (const auto& [id, count] : now.partsById) {
        if (before.partsById.count(id) == 0) parts += count;
    }
    return parts;
}

std::string describe(const PartFigures& figures) {
    return std::to_string(figures.loose) + " loose parts of " + std::to_string(figures.looseBytes) + " bytes and " +
           std::to_string(figures.loosePieces) + " loose blob pieces in a file of " +
           std::to_string(figures.fileBytes) + " bytes with its log";
}

// Three large object puts cut off: a `local catalog layer object put` ended by CTRL-C and one by kill -9, and a
// multipart upload by key into `local server` stopped before its completion. The next start collects every part
// that they stored and no object names; a complete object stays whole.
TEST_F(LocalServerCommand, CutOffObjectPutsLeaveNoPartsAfterTheNextStart) {
    using catalog_model::Config;
    ostrel::platform::data::local::servertest::writeCatalogFile(
        catalogs(), "cat7",
        {octetLayer("o", Config::LayerType::Objectstore), octetLayer("v", Config::LayerType::Versioned)});
    const auto file = catalogs() / "cat7.db";
    const auto big = home_.path() / "big.bin";
    {
        std::string bytes(200u << 20, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13 + i / 4099) % 251);
        writeFile(big, bytes);
    }
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string()).env("OSTREL_LOCAL_FOLDER", catalogs().string());
    const auto object = [&](const std::string& command, const std::vector<std::string>& flags) {
        std::vector<std::string> args{"local", "catalog", "layer", "object", command, "zri:local:data:::cat7", "o"};
        args.insert(args.end(), flags.begin(), flags.end());
        return args;
    };
    const std::string small = "a small object";
    ASSERT_EQ(runner.run(object("put", {"--key", "kept"}), small).exitCode, 0);
    for (const auto signal : {SIGINT, SIGKILL}) {
        const auto before = partFigures(file);
        Background put(binary(), object("put", {"--key", "k" + std::to_string(signal), "--data", big.string()}),
                       environment(), home_.path());
        // Until the put has stored parts of its upload (bounded, not a timing check).
        for (int i = 0; i < 1200 && newParts(partFigures(file), before) < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ASSERT_GE(newParts(partFigures(file), before), 2) << put.err();
        ::kill(put.pid(), signal);
        EXPECT_NE(put.wait(), 0) << put.out() << put.err();
        std::cout << "[parts] after the put ended by signal " << signal << ": " << describe(partFigures(file))
                  << std::endl;
    }
    {
        Background server(binary(), {"local", "server", "--offline-mode", "--port", "0", "--quiet"}, environment(),
                          home_.path());
        ASSERT_TRUE(server.waitForOutput("\n")) << server.err();
        httplib::Client client(linesOf(server.out()).at(0));
        client.set_read_timeout(60);
        const auto started = client.Post("/blobstore/v2/catalogs/cat7/layers/o/keys/k3",
                                         R"({"contentType":"application/octet-stream"})", "application/json");
        ASSERT_TRUE(started);
        ASSERT_EQ(started->status, 200) << started->body;
        const auto token = std::string(boost::json::parse(started->body).as_object().at("multipartToken").as_string());
        for (const int part : {1, 2}) {
            const auto uploaded =
                client.Post("/blobstore/v2/catalogs/cat7/layers/o/keysMultipart/" + token +
                                "/parts?partNumber=" + std::to_string(part),
                            std::string(10u << 20, static_cast<char>(part)), "application/octet-stream");
            ASSERT_TRUE(uploaded);
            ASSERT_EQ(uploaded->status, 200) << uploaded->body;
        }
        // A multipart upload of a blob by data handle, cut off by the same stop.
        const auto blob =
            client.Post("/blobstore/v1/catalogs/cat7/layers/v/data/h/multiparts", "{}", "application/json");
        ASSERT_TRUE(blob);
        ASSERT_EQ(blob->status, 200) << blob->body;
        const std::string href(boost::json::parse(blob->body).at("links").at("complete").at("href").as_string());
        const auto blobPart = client.Post("/blobstore/v1/catalogs/cat7/layers/v/data/h/multiparts/" +
                                              href.substr(href.rfind('/') + 1) + "/parts?partNumber=1",
                                          std::string(3u << 20, 'b'), "application/octet-stream");
        ASSERT_TRUE(blobPart);
        ASSERT_EQ(blobPart->status, 200) << blobPart->body;
        EXPECT_EQ(server.interruptAndWait(), 0) << server.err();
    }
    const auto cutOff = partFigures(file);
    std::cout << "[parts] after the upload cut off by the server's stop: " << describe(cutOff) << std::endl;
    EXPECT_GE(cutOff.loose, 2);
    EXPECT_GE(cutOff.loosePieces, 1);

    // The next start: any command that opens the local catalogs.
    const RunResult listed = runner.run({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    const auto collected = partFigures(file);
    std::cout << "[parts] after the next start: " << describe(collected) << std::endl;
    EXPECT_EQ(collected.loose, 0) << describe(collected);
    EXPECT_EQ(collected.looseBytes, 0);
    EXPECT_EQ(collected.loosePieces, 0);
    EXPECT_EQ(runner.run(object("get", {"--key", "kept"})).outBytes, small);
}

// Parts that a build which records no writer stores beside this one, into a file that this build opened first: the
// file's triggers record the upload without a writer. The next start cannot tell whether that writer lives, and
// keeps every part; a blob piece stored without a writer stays too.
TEST_F(LocalServerCommand, AStartKeepsThePartsOfAnUploadWithoutAWriter) {
    ostrel::platform::data::local::servertest::writeCatalogFile(
        catalogs(), "cat8", {octetLayer("o", catalog_model::Config::LayerType::Objectstore)});
    const auto file = catalogs() / "cat8.db";
    {
        SQLite::Database catalog(file.string(), SQLite::OPEN_READWRITE, 60000);
        for (const int part : {1, 2}) {
            SQLite::Statement insert(catalog,
                                     "INSERT INTO DURABLE_VOLUME_PART (LAYER, ID, PART_NUMBER, PART_DATA) VALUES "
                                     "('o', 'older-upload', ?, ?)");
            insert.bind(1, part);
            const std::string bytes(5u << 20, static_cast<char>(part));
            insert.bind(2, bytes.data(), static_cast<int>(bytes.size()));
            insert.exec();
        }
        catalog.exec("INSERT INTO BLOB_PIECE (RUN, PIECE, DATA) VALUES ('older-run', 0, x'01')");
    }
    QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
    runner.isolatedIn(home_.path().string()).env("OSTREL_LOCAL_FOLDER", catalogs().string());
    const RunResult listed = runner.run({"local", "catalog", "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    const auto kept = partFigures(file);
    EXPECT_EQ(kept.partsById, (std::map<std::string, std::int64_t>{{"older-upload", 2}})) << describe(kept);
    EXPECT_EQ(kept.looseBytes, std::int64_t{10} << 20);
    EXPECT_EQ(kept.loosePieces, 1);
}

// A source catalog made with the real binary in a folder of its own, then served by a second local data service;
// the copy commands sign in at a fake account service and look every API up at that service.
class CopyCommands : public ::testing::Test {
protected:
    void SetUp() override {
        home_.write(".ostrel/credentials.properties",
                    "ostrel.access.key.id=copy-key\nostrel.access.key.secret=copy-secret\n"
                    "ostrel.client.id=copy-client\nostrel.user.id=copy-user\nostrel.token.endpoint.url=" +
                        account_.tokenUrl() + "\n");
        writeFile(inputs_.path() / "source.json", R"({
  "name": "Source", "summary": "Source catalog", "description": "The catalog the copies are made of",
  "layers": [
    {"id": "roads", "name": "Roads", "summary": "s", "description": "d", "layerType": "versioned",
     "volume": {"volumeType": "durable"}, "contentType": "application/octet-stream", "partitioning": {"scheme": "generic"}},
    {"id": "notes", "name": "Notes", "summary": "s", "description": "d", "layerType": "versioned",
     "volume": {"volumeType": "durable"}, "contentType": "text/plain", "partitioning": {"scheme": "generic"}},
    {"id": "tiles", "name": "Tiles", "summary": "s", "description": "d", "layerType": "versioned",
     "volume": {"volumeType": "durable"}, "contentType": "application/octet-stream",
     "partitioning": {"scheme": "ostreltile", "tileLevels": [12]}}
  ]
})");
        std::string binaryBytes;
        for (int i = 0; i < 256; ++i) binaryBytes += static_cast<char>(i);
        writeFile(inputs_.path() / "tile-1", "segment 1\n");
        writeFile(inputs_.path() / "tile-2", binaryBytes);
        writeFile(inputs_.path() / "note-1", "first note\n");
        expectOk(onSource(
            {"local", "catalog", "create", "source", "Source", "--config", (inputs_.path() / "source.json").string()}));
        expectOk(onSource({"local", "catalog", "layer", "partition", "put", "zri:local:data:::source", "roads",
                           "--partitions", "tile-1:" + (inputs_.path() / "tile-1").string(),
                           "tile-2:" + (inputs_.path() / "tile-2").string()}));
        expectOk(onSource({"local", "catalog", "layer", "partition", "put", "zri:local:data:::source", "notes",
                           "--partitions", "note-1:" + (inputs_.path() / "note-1").string()}));
        writeFile(inputs_.path() / "inside", "inside the box\n");
        writeFile(inputs_.path() / "outside", "far away\n");
        expectOk(onSource({"local", "catalog", "layer", "partition", "put", "zri:local:data:::source", "tiles",
                           "--partitions", insideTile() + ":" + (inputs_.path() / "inside").string(),
                           outsideTile() + ":" + (inputs_.path() / "outside").string()}));
        startSource();
    }

    // A level-12 tile inside the box of the bounding-box filters below, and one far outside it.
    static std::string tileOf(double west, double south, double east, double north) {
        namespace copy = ostrel::platform::data::local::dataservice::tools::copy;
        return *copy::BoundingBoxFilter(west, south, east, north, copy::TilingScheme::OstrelTile, {12})
                    .partitions()
                    .at(0);
    }
    static std::string insideTile() { return tileOf(13.3, 52.45, 13.31, 52.46); }
    static std::string outsideTile() { return tileOf(-74.0, 40.7, -73.99, 40.71); }

    static void expectOk(const RunResult& result) { ASSERT_EQ(result.exitCode, 0) << result.out << result.err; }

    // The binary on the source folder (no service of the test is running on it then).
    RunResult onSource(const std::vector<std::string>& args) const { return runner(sourceFolder()).run(args); }

    void startSource() {
        const fs::path folder = sourceFolder();
        source_ = std::make_unique<ostrel::platform::data::local::servertest::LocalService>(
            ostrel::platform::data::local::dataservice::server::localApis(), std::vector<std::string>{},
            [folder](ostrel::platform::data::local::servertest::LocalService::Config& config) {
                config.localDirectory = folder;
            });
        configFile_ = inputs_.write("application.conf", "qev.environments.copy-e2e {\n  token-endpoint-url = \"" +
                                                            account_.tokenUrl() +
                                                            "\"\n  environment = staging\n  api-lookup-url = \"" +
                                                            source_->service().url() + "\"\n}\n");
    }
    void stopSource() { source_.reset(); }

    QevRunner runner(const fs::path& localFolder) const {
        QevRunner runner = QevRunner::fromEnvironment("QEV_BINARY");
        runner.isolatedIn(home_.path().string())
            .env("OSTREL_LOCAL_FOLDER", localFolder.string())
            .env("QEV_CONFIG", configFile_.empty() ? std::nullopt : std::optional<std::string>(configFile_.string()))
            .bound(std::chrono::seconds(120));
        return runner;
    }
    // The binary on the target folder of the copies.
    RunResult qev(const std::vector<std::string>& args,
                  const std::map<std::string, std::optional<std::string>>& extraEnv = {}) const {
        return runner(targetFolder()).run(args, "", extraEnv);
    }

    // The partitions of a layer of a local copy, sorted.
    std::vector<std::string> partitionsOf(const std::string& id, const std::string& layer) const {
        RunResult listed =
            qev({"local", "catalog", "layer", "partition", "list", "zri:local:data:::" + id, layer, "--quiet"});
        EXPECT_EQ(listed.exitCode, 0) << listed.out << listed.err;
        auto lines = linesOf(listed.out);
        std::erase_if(lines, [](const std::string& line) { return line.empty(); });
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // A partition of a local copy, read back with the binary.
    std::string partitionOf(const std::string& id, const std::string& layer, const std::string& partition) const {
        const fs::path out = inputs_.path() / ("read-" + id + "-" + layer + "-" + partition);
        RunResult got = qev({"local", "catalog", "layer", "partition", "get", "zri:local:data:::" + id, layer,
                             "--partitions", partition, "--output", out.string()});
        EXPECT_EQ(got.exitCode, 0) << got.out << got.err;
        return readFile(out / partition);
    }

    fs::path sourceFolder() const { return home_.path() / "source"; }
    fs::path targetFolder() const { return home_.path() / "copies"; }

    support::FakeAccountService account_{"copy-key", "copy-secret"};
    TempDir home_;
    TempDir inputs_;
    fs::path configFile_;
    std::unique_ptr<ostrel::platform::data::local::servertest::LocalService> source_;
};

TEST_F(CopyCommands, CreateCopiesEverySelectedLayerAndPrintsTheResultLine) {
    const RunResult created = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "copy1"});
    ASSERT_EQ(created.exitCode, 0) << created.out << created.err;
    const auto lines = linesOf(created.out);
    ASSERT_FALSE(lines.empty());
    // Standard output is no terminal here: the copy tool's lines carry no ANSI codes.
    EXPECT_EQ(lines.front(), "Source catalog: zri:local:data:::source");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].find('\x1b'), std::string::npos) << lines[i];
    EXPECT_EQ(plain(lines.back()), "Local catalog zri:local:data:::copy1 created");
    EXPECT_TRUE(fs::exists(targetFolder() / "copy1.db"));
    EXPECT_EQ(partitionsOf("copy1", "roads"), (std::vector<std::string>{"tile-1", "tile-2"}));
    EXPECT_EQ(partitionOf("copy1", "roads", "tile-2"), readFile(inputs_.path() / "tile-2"));
    EXPECT_EQ(partitionOf("copy1", "notes", "note-1"), "first note\n");

    // The same create again reuses the copy.
    const RunResult again = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "copy1"});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
}

TEST_F(CopyCommands, FiltersAndWildcardsNarrowTheCopy) {
    const RunResult created =
        qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "narrow", "--exclude", "notes",
             "--filter", "roads=list:tile-2,unknown", "[generic]=regex:^x"});
    ASSERT_EQ(created.exitCode, 0) << created.out << created.err;
    EXPECT_THAT(created.out, HasSubstr("Excluded layers: notes"));
    EXPECT_THAT(created.out, HasSubstr("Using filter: roads => ListFilter("));
    EXPECT_THAT(created.out, HasSubstr("Using filter: [generic] => RegexFilter(^x)"));
    EXPECT_EQ(partitionsOf("narrow", "roads"), (std::vector<std::string>{"tile-2"}));
    EXPECT_TRUE(partitionsOf("narrow", "notes").empty());

    const RunResult included = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id",
                                    "only-notes", "--include", "notes", "--filter", "[versioned]=glob:note-*"});
    ASSERT_EQ(included.exitCode, 0) << included.out << included.err;
    EXPECT_THAT(included.out, HasSubstr("Included layers: notes"));
    EXPECT_EQ(partitionsOf("only-notes", "notes"), (std::vector<std::string>{"note-1"}));
    EXPECT_TRUE(partitionsOf("only-notes", "roads").empty());
}

TEST_F(CopyCommands, BoundingBoxFiltersTakeTheTileLevelsOfTheirLayer) {
    ASSERT_NE(insideTile(), outsideTile());
    const RunResult created =
        qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "berlin", "--include",
             "[ostreltile]", "--filter", "[ostreltile]=bounding-box:52.67551,52.33826,13.76116,13.08835"});
    ASSERT_EQ(created.exitCode, 0) << created.out << created.err;
    EXPECT_THAT(created.out, HasSubstr("Using filter: [ostreltile] => BoundingBoxFilter("));
    EXPECT_EQ(partitionsOf("berlin", "tiles"), std::vector<std::string>{insideTile()});
    EXPECT_EQ(partitionOf("berlin", "tiles", insideTile()), "inside the box\n");
    EXPECT_TRUE(partitionsOf("berlin", "roads").empty());
    // North below south is refused before anything is copied.
    const RunResult refused = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "nowhere",
                                   "--filter", "tiles=bounding-box:10,20,13,12"});
    EXPECT_EQ(refused.exitCode, 3) << refused.out << refused.err;
    EXPECT_FALSE(fs::exists(targetFolder() / "nowhere.db"));
}

TEST_F(CopyCommands, QuietPrintsNothingAtAll) {
    const RunResult flag =
        qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "quiet1", "--quiet"});
    EXPECT_EQ(flag.exitCode, 0) << flag.err;
    EXPECT_EQ(flag.out, "");
    const RunResult env = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "quiet2"},
                              {{"QEV_OUTPUT", "quiet"}});
    EXPECT_EQ(env.exitCode, 0) << env.err;
    EXPECT_EQ(env.out, "");
    const RunResult update = qev({"local", "catalog", "copy", "update", "quiet1", "--quiet"});
    EXPECT_EQ(update.exitCode, 0) << update.err;
    EXPECT_EQ(update.out, "");
}

TEST_F(CopyCommands, UpdateBringsTheCopyUpToDateByIdOrLocalName) {
    ASSERT_EQ(qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "live"}).exitCode, 0);
    const RunResult nothingNew = qev({"local", "catalog", "copy", "update", "live"});
    ASSERT_EQ(nothingNew.exitCode, 0) << nothingNew.out << nothingNew.err;
    EXPECT_EQ(linesOf(nothingNew.out).front(), "Source catalog: zri:local:data:::source");
    EXPECT_THAT(nothingNew.out, Not(HasSubstr("created")));

    // A new source version: stop the service, publish with the binary, serve again.
    stopSource();
    writeFile(inputs_.path() / "tile-3", "segment 3\n");
    expectOk(onSource({"local", "catalog", "layer", "partition", "put", "zri:local:data:::source", "roads",
                       "--partitions", "tile-3:" + (inputs_.path() / "tile-3").string()}));
    startSource();
    const RunResult updated = qev({"local", "catalog", "copy", "update", "zri:local:data:::live"});
    ASSERT_EQ(updated.exitCode, 0) << updated.out << updated.err;
    EXPECT_EQ(partitionsOf("live", "roads"), (std::vector<std::string>{"tile-1", "tile-2", "tile-3"}));
    EXPECT_EQ(partitionOf("live", "roads", "tile-3"), "segment 3\n");
}

TEST_F(CopyCommands, RefusalsEndWithAnExecutionErrorAndTouchNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string source = "zri:local:data:::source";
    const std::vector<Case> cases = {
        {{"create", source, "--stream-limit", "0"}, "requirement failed: message-count must be greater than zero"},
        {{"create", source, "--stream-timeout", "0"}, "requirement failed: time-window must be greater than zero"},
        {{"create", source, "--id", "../escaped"}, "requirement failed"},
        {{"create", source, "--id", "a/b"}, "requirement failed"},
        {{"create", source, "--id", "a\\b"}, "requirement failed"},
        {{"create", source, "--filter", "a=foo:x"}, "Cannot parse filter configuration [foo:x]"},
        {{"create", source, "--filter", "a="}, "Cannot extract layer and filter configuration from argument [a=]"},
        {{"create", source, "--filter", "a=query:q", "a=list:y"},
         "Filter [QueryFilter(q)] cannot be combined with other filters"},
        {{"update", "zri:ostrel:data::org:cat"}, "requirement failed: zri:ostrel:data::org:cat is not a local catalog"},
        {{"update", "missing"}, "does not exist"},
        {{"update", "../escaped"}, "requirement failed"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"local", "catalog", "copy"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult run = qev(args);
        EXPECT_EQ(run.exitCode, 3) << c.args[1] << " " << run.out << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.message)) << c.args[1];
        EXPECT_THAT(run.out, Not(HasSubstr("created")));
    }
    // Nothing was written anywhere: the target folder holds no catalog file, its parent nothing new.
    if (fs::exists(targetFolder())) {
        EXPECT_TRUE(fs::is_empty(targetFolder()));
    }
    EXPECT_FALSE(fs::exists(home_.path() / "escaped.db"));
    EXPECT_FALSE(fs::exists(home_.path() / "escaped"));
    // A value that is not a number is the option parser's refusal.
    EXPECT_EQ(qev({"local", "catalog", "copy", "create", source, "--stream-limit", "x"}).exitCode, 1);
    EXPECT_EQ(qev({"local", "catalog", "copy", "update"}).exitCode, 1);
}

TEST_F(CopyCommands, ConfigurationOnlyTakesNoStreamOptionsAndForceReplacesAnIncompatibleCopy) {
    const RunResult configuration = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id",
                                         "conf", "--configuration-only", "--stream-limit", "0"});
    ASSERT_EQ(configuration.exitCode, 0) << configuration.out << configuration.err;
    EXPECT_TRUE(fs::exists(targetFolder() / "conf.db"));
    const RunResult noData = qev({"local", "catalog", "layer", "partition", "list", "zri:local:data:::conf", "roads"});
    EXPECT_THAT(noData.err, HasSubstr("has no versions yet"));

    ASSERT_EQ(qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "forced"}).exitCode, 0);
    const RunResult different = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "forced",
                                     "--filter", "roads=list:tile-1"});
    EXPECT_EQ(different.exitCode, 3) << different.out << different.err;
    EXPECT_THAT(different.err, HasSubstr("exists with a different configuration"));
    const RunResult forced = qev({"local", "catalog", "copy", "create", "zri:local:data:::source", "--id", "forced",
                                  "--filter", "roads=list:tile-1", "--force"});
    ASSERT_EQ(forced.exitCode, 0) << forced.out << forced.err;
    EXPECT_EQ(partitionsOf("forced", "roads"), (std::vector<std::string>{"tile-1"}));
}

}  // namespace

}  // namespace local_commands_test
